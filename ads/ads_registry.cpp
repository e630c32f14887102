/*
 * Resolves who serves ads by keeping weak references in a per-world service and, for the ad
 * manager and ad handler, scanning the scene. Only the ad manager's scan result is stored, so
 * later calls skip the scan.
 */
#include "ads/ads_registry.h"

namespace game {

template <typename T>
T* AdsRegistry::findInScene(engine::World& w) {
  // Slots are reused, so the first in scene order is the one built earliest.
  T* found = nullptr;
  uint64_t order = UINT64_MAX;
  w.objects().forEach([&](engine::GameObject& o) {
    // Slots visited with orders 7, 3, 5 take 7, then 3, and skip 5.
    if (o.order >= order || !w.objects().activeInHierarchy(o)) return;
    for (const auto& b : o.behaviours)
      if (auto* t = dynamic_cast<T*>(b.get()); t && !b->removed()) {
        found = t;
        order = o.order;
        // Leaves only this object's callback; the walk goes on, since a later slot may hold a
        // lower order.
        return;
      }
  });
  return found;
}

AdsManagerBase* AdsRegistry::adsManager(engine::World& w) {
  if (auto* m = registeredAdsManager(w)) return m;
  auto* m = findInScene<AdsManagerBase>(w);
  if (m) registerAdsManager(w, *m);
  return m;
}

AdsManagerBase* AdsRegistry::registeredAdsManager(engine::World& w) {
  return of(w).adsManager_.as<AdsManagerBase>(w.objects());
}

void AdsRegistry::registerAdsManager(engine::World& w, AdsManagerBase& m) {
  of(w).adsManager_ = engine::Ref<>(m);
  w.makePersistent(m.object());
}

AppOpenAdBase* AdsRegistry::appOpenManager(engine::World& w) {
  return of(w).appOpen_.as<AppOpenAdBase>(w.objects());
}

engine::Ref<> AdsRegistry::registerAppOpenManager(engine::World& w, AppOpenAdBase& m) {
  // Must be read before the overwrite below, or the caller could not restore it.
  engine::Ref<> previous = of(w).appOpen_;
  of(w).appOpen_ = engine::Ref<>(m);
  return previous;
}

AdHandler* AdsRegistry::findAdHandler(engine::World& w) {
  return findInScene<AdHandler>(w);
}

}  // namespace game
