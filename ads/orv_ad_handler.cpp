/*
 * Each call looks its manager up in AdsRegistry when it acts and is dropped if there is none;
 * nothing is kept for a manager that appears later.
 */
#include "ads/orv_ad_handler.h"

#include "ads/ads_registry.h"
#include "ads/consent_gate.h"
#include "analytics/analytics.h"
#include "common/game_state.h"

namespace game {

void OrvAdHandler::init(engine::World& w, bool consent) {
  (void)consent;
  auto& once = GameConstants::Instance(w);
  if (once.firstTimeCheck) return;
  // Set before the ads status is read, so a run that begins with ads off gets analytics but no
  // banner from a later init either.
  once.firstTimeCheck = true;
  Analytics::initialize(w, true);
  if (!PlayerPrefManager::GetAdsStatus(w)) return;
  if (auto* m = AdsRegistry::adsManager(w)) m->ShowBanner();
}

void OrvAdHandler::hideBanner(engine::World& w) {
  if (auto* m = AdsRegistry::adsManager(w)) m->HideBothBanners();
}

void OrvAdHandler::ShowInterstitial(engine::World& w) {
  if (auto* m = AdsRegistry::adsManager(w)) m->showWaitInterstitial();
}

void OrvAdHandler::showBanner(engine::World& w) {
  if (auto* m = AdsRegistry::adsManager(w)) m->ShowBanner();
}

void OrvAdHandler::ShowOpenAd(engine::World& w, engine::Ref<> whileUp) {
  engine::World* wp = &w;
  // Read before afterAnswer, so the callback knows whether time has passed. A call that did not
  // wait shows the ad without looking at whileUp.
  const bool waited = ConsentGate::of(w).waiting();
  ConsentGate::of(w).afterAnswer([wp, whileUp, waited] {
    if (waited && !whileUp.get(wp->objects())) return;
    if (auto* a = AdsRegistry::appOpenManager(*wp)) a->ShowAppOpenAd();
  });
}

void OrvAdHandler::showMREC(engine::World& w) {
  if (auto* m = AdsRegistry::adsManager(w)) {
    m->ShowMediumBanner();
    // The second small banner gives way to the medium one; hideMREC brings it back.
    m->HideBanner2();
  }
}

void OrvAdHandler::hideMREC(engine::World& w) {
  if (auto* m = AdsRegistry::adsManager(w)) {
    m->HideMediumBannerEvent();
    m->Show_SmallBanner2();
  }
}

}  // namespace game
