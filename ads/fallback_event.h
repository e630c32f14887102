// A format's fallback event: the load operations subscribed while its first tier was asked, raised once that tier
// fails so each of them loads again on the next tier. The list is swapped whole by compare-and-swap, so a
// subscription racing a raise never loses an entry.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "ads/behaviour_ref.h"
#include "engine/world.h"

namespace game {

class AdsManager;

class FallbackEvent {
 public:
  using Operation = void (AdsManager::*)();
  // Equal when they name the same manager and the same operation.
  struct Entry {
    BehaviourRef manager;
    Operation operation = nullptr;
    bool operator==(const Entry&) const = default;
  };

  FallbackEvent() : list_(std::make_shared<const std::vector<Entry>>()) {}
  void subscribe(const Entry& e);
  // Takes out the most recently added equal entry; nothing when there is none.
  void unsubscribe(const Entry& e);
  // Every entry, in the order subscribed, calls its operation once; an entry whose manager is gone is skipped.
  void raise(engine::World& w) const;
  size_t size() const { return list_.load()->size(); }

 private:
  template <typename Edit>
  void update(Edit edit);
  std::atomic<std::shared_ptr<const std::vector<Entry>>> list_;
};

}  // namespace game
