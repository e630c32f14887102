// A format's fallback event: the load operations subscribed while its first tier was asked, raised once that
// tier fails so each of them loads again on the next tier. The list is swapped whole by compare-and-swap, so
// a subscription racing a raise never loses an entry; a replaced list stays alive until the event goes, so a
// raise that is still reading it is never left with freed memory.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/behaviour_ref.h"
#include "engine/world.h"

namespace game {

class AdsManager;

class FallbackEvent {
 public:
  using Operation = void (AdsManager::*)();
  // Equal when they name the same manager and the same operation.
  struct Entry {
    engine::Ref<> manager;
    Operation operation = nullptr;
    bool operator==(const Entry&) const = default;
  };

  FallbackEvent() {
    retired_.push_back(std::make_unique<const std::vector<Entry>>());
    list_ = retired_.back().get();
  }
  FallbackEvent(const FallbackEvent&) = delete;
  FallbackEvent& operator=(const FallbackEvent&) = delete;
  void subscribe(const Entry& e);
  // Takes out the most recently added equal entry; nothing when there is none.
  void unsubscribe(const Entry& e);
  // Every entry, in the order subscribed, calls its operation once; an entry whose manager is gone is
  // skipped.
  void raise(engine::World& w) const;
  size_t size() const { return list_.load(std::memory_order_acquire)->size(); }

 private:
  template <typename Edit>
  void update(Edit edit);
  std::atomic<const std::vector<Entry>*> list_;
  std::mutex retiredMutex_;
  std::vector<std::unique_ptr<const std::vector<Entry>>>
      retired_;  // every list ever published, the current one too
};

}  // namespace game
