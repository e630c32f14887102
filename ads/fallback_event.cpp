#include "ads/fallback_event.h"

#include <algorithm>

#include "ads/ads_manager.h"

namespace game {

template <typename Edit>
void FallbackEvent::update(Edit edit) {
  auto seen = list_.load();
  for (;;) {
    auto next = std::make_shared<std::vector<Entry>>(*seen);
    edit(*next);
    std::shared_ptr<const std::vector<Entry>> replacement = std::move(next);
    if (list_.compare_exchange_weak(seen, replacement)) return;
  }
}

void FallbackEvent::subscribe(const Entry& e) {
  update([&](std::vector<Entry>& v) { v.push_back(e); });
}

void FallbackEvent::unsubscribe(const Entry& e) {
  auto now = list_.load();
  if (std::find(now->begin(), now->end(), e) == now->end()) return;
  update([&](std::vector<Entry>& v) {
    auto it = std::find(v.rbegin(), v.rend(), e);
    if (it != v.rend()) v.erase(std::next(it).base());
  });
}

void FallbackEvent::raise(engine::World& w) const {
  auto entries = list_.load();
  for (const Entry& e : *entries)
    if (AdsManager* m = e.manager.get<AdsManager>(w)) (m->*e.operation)();
}

}  // namespace game
