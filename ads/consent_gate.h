// Whether the player is still to answer the consent form. No full-screen ad goes up before the answer, and
// what waits for it (the splash's app-open ad) runs once it comes. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/world.h"

namespace game {

class ConsentGate {
 public:
  static ConsentGate& of(engine::World& w) { return w.service<ConsentGate>(); }

  // The consent flow has started: its answer is awaited.
  void asking() { asking_ = true; }
  // The player answered, or no form is needed, or the flow stopped on an error: what waited runs now.
  void settled();
  bool waiting() const { return asking_; }
  // Now when no answer is awaited, else once it comes.
  void afterAnswer(std::function<void()> work);

 private:
  bool asking_ = false;
  std::vector<std::function<void()>> after_;
};

}  // namespace game
