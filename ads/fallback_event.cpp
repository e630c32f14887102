/*
 * Changes the subscriber list by copying it, editing the copy and swapping it in, and starts over
 * when another thread got there first. A raise walks the list that was current when it began, so
 * subscriptions changed by the operations it calls do not affect that pass.
 */
#include "ads/fallback_event.h"

#include <algorithm>

#include "ads/ads_manager.h"

namespace game {

template <typename Edit>
void FallbackEvent::update(Edit edit) {
  const std::vector<Entry>* seen = list_.load(std::memory_order_acquire);
  for (;;) {
    auto next = std::make_unique<std::vector<Entry>>(*seen);
    edit(*next);
    // A failed exchange loads the current list into seen, so the next round copies that one.
    if (list_.compare_exchange_weak(seen, next.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
      std::lock_guard lock(retiredMutex_);
      retired_.push_back(std::move(next));
      return;
    }
  }
}

void FallbackEvent::subscribe(const Entry& e) {
  update([&](std::vector<Entry>& v) { v.push_back(e); });
}

void FallbackEvent::unsubscribe(const Entry& e) {
  const std::vector<Entry>* now = list_.load(std::memory_order_acquire);
  // Avoids publishing an unchanged copy, as each published list is kept until the event goes.
  if (std::find(now->begin(), now->end(), e) == now->end()) return;
  update([&](std::vector<Entry>& v) {
    auto it = std::find(v.rbegin(), v.rend(), e);
    // A reverse iterator's base lies one past its element, hence the next: in {A, B, A}, taking
    // out A erases index 2.
    if (it != v.rend()) v.erase(std::next(it).base());
  });
}

void FallbackEvent::raise(engine::World& w) const {
  const std::vector<Entry>* entries = list_.load(std::memory_order_acquire);
  for (const Entry& e : *entries)
    if (AdsManager* m = e.manager.as<AdsManager>(w.objects())) (m->*e.operation)();
}

}  // namespace game
