/*
 * Runs work at once, or holds it in order until the answer comes.
 */
#include "ads/consent_gate.h"

#include <utility>

namespace game {

void ConsentGate::settled() {
  asking_ = false;
  // Moved out first, so work that queues more cannot disturb the loop.
  std::vector<std::function<void()>> due = std::move(after_);
  after_.clear();
  for (auto& work : due) work();
}

void ConsentGate::afterAnswer(std::function<void()> work) {
  if (!asking_) {
    work();
    return;
  }
  after_.push_back(std::move(work));
}

}  // namespace game
