/*
 * Keeps at most one app-open ad, replaces it after each close, and takes the banners off the
 * screen while it shows. The device store carries the banner state between showing and closing: 5
 * means on screen, 3 means hidden by this class and due back. ShowAppOpenAd turns 5 into 3, and
 * closed turns 3 back into 5. Network callbacks only write log lines where they arrive; the field,
 * the store and the banners change in steps posted to the main thread.
 */
#include "ads/app_open_ad_manager.h"

#include <array>

#include "ads/ad_clients.h"
#include "ads/ads_manager.h"
#include "ads/consent_gate.h"
#include "common/game_state.h"

namespace game {

namespace {
void info(engine::World& w, const std::string& line) {
  w.log().line(line, "info");
}
}  // namespace

std::span<const engine::StepEntry> AppOpenAdManager::steps() const {
  static const std::array table = {
      engine::step<&AppOpenAdManager::LoadAppOpenAd>("LoadAppOpenAd"),
      engine::step<&AppOpenAdManager::ShowAppOpenAd>("ShowAppOpenAd"),
  };
  return table;
}

void AppOpenAdManager::load(engine::FieldReader& f) {
  _adUnitId = f.string("_adUnitId");
  handler = f.ref("handler");
}

void AppOpenAdManager::awake() {
  // The manager registered before is remembered so that onDestroy can put it back.
  previous_ = AdsRegistry::registerAppOpenManager(world(), *this);
}

// A later manager that goes (a duplicate on a second visit of the splash) hands the place back to the one
// before it, rather than leave it to one that is gone.
void AppOpenAdManager::onDestroy() {
  // If a newer manager has registered since, the place is its own and is left alone.
  if (AdsRegistry::registeredAppOpen(world()) == engine::Ref<>(*this))
    AdsRegistry::restoreAppOpenManager(world(), previous_);
}

// The object set in the scene comes first; if it is gone or carries no ad handler, the registry is
// asked. The result can still be null, so callers test it.
AdHandler* AppOpenAdManager::bannerHandler() {
  if (engine::GameObject* o = world().objects().get(handler))
    if (auto* h = o->get<AdHandler>()) return h;
  return AdsRegistry::adsManager(world());
}

// An ad loaded at second 100 of the run's clock counts until just before second 14500, which is
// 100 plus 4 * 3600.
bool AppOpenAdManager::IsAdAvailable() {
  return appOpenAd && appOpenAd->canShow() && world().clock().realTime < _expireTime;
}

void AppOpenAdManager::LoadAppOpenAd() {
  engine::World& w = world();
  if (!PlayerPrefManager::GetAdsStatus(w)) return;
  // The old ad is destroyed before the new request, so until the load succeeds there is no ad to
  // show.
  if (appOpenAd) {
    appOpenAd->destroy();
    appOpenAd.reset();
  }
  info(w, "Loading the app open ad.");
  PrimaryAdClient* primary = AdClients::of(w).primary;
  if (!primary) return;
  engine::World* wp = &w;
  engine::Ref<> me = engine::Ref<>(*this);
  primary->load(AdFormat::AppOpen, _adUnitId,
                [wp, me](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
                  if (!ad || error) {
                    wp->log().error("app open ad failed to load an ad with error : " +
                                    (error ? error->text() : std::string()));
                    return;
                  }
                  info(*wp, "App open ad loaded with response : " + ad->responseInfo());
                  wp->post([wp, me, ad] {
                    // The manager may have been destroyed while the ad was loading; the ad is then
                    // dropped without being bound.
                    auto* m = me.as<AppOpenAdManager>(wp->objects());
                    if (!m) return;
                    m->_expireTime = wp->clock().realTime + AVAILABLE_FOR;
                    m->appOpenAd = ad;
                    m->bind(*ad);
                  });
                });
}

void AppOpenAdManager::ShowAppOpenAd() {
  engine::World& w = world();
  if (!PlayerPrefManager::GetAdsStatus(w)) return;
  if (!appOpenAd || !appOpenAd->canShow()) {
    w.log().error("App open ad is not ready yet.");
    return;
  }
  if (ConsentGate::of(w).waiting()) return;  // never over the consent form
  AdHandler* h = bannerHandler();
  // Only banners marked 5 are touched, so one that was already hidden does not come back when the
  // ad closes. The 3 is written after the hide call because BannerSlot's hide methods write 1
  // under the same key.
  if (w.device().getInt("showMediumBanner") == 5) {
    if (h) h->HideMediumBannerEvent();
    w.device().setInt("showMediumBanner", 3);
  }
  if (w.device().getInt("showBanner1") == 5) {
    if (h) h->Hide_SmallBanner1Event();
    w.device().setInt("showBanner1", 3);
  }
  if (w.device().getInt("showBanner2") == 5) {
    if (h) h->Hide_SmallBanner2Event();
    w.device().setInt("showBanner2", 3);
  }
  appOpenAd->show();
}

// The lines are written where the network calls; the store and the banners are only touched on the main
// thread.
void AppOpenAdManager::bind(FullScreenAd& ad) {
  engine::World* w = &world();
  engine::Ref<> me = engine::Ref<>(*this);
  // Captures the world and a reference rather than this, and looks the manager up again when the
  // posted step runs. Nothing happens if it has gone by then.
  auto onMain = [w, me](void (AppOpenAdManager::*step)()) {
    w->post([w, me, step] {
      if (auto* m = me.as<AppOpenAdManager>(w->objects())) (m->*step)();
    });
  };
  ad.events.onPaid = [w](int64_t value, const std::string& currency) {
    info(*w, "App open ad paid " + std::to_string(value) + " " + currency + ".");
  };
  ad.events.onImpression = [w] { info(*w, "App open ad recorded an impression."); };
  ad.events.onClicked = [w] { info(*w, "App open ad was clicked."); };
  ad.events.onOpened = [w] { info(*w, "App open ad full screen content opened."); };
  ad.events.onClosed = [onMain] { onMain(&AppOpenAdManager::closed); };
  ad.events.onFailedToOpen = [w, onMain](const AdError& e) {
    w->log().error("App open ad failed to open full screen content with error : " + e.text());
    onMain(&AppOpenAdManager::LoadAppOpenAd);
  };
}

void AppOpenAdManager::closed() {
  engine::World& w = world();
  // With ads on, this destroys the ad that has just closed and requests the next one. It runs as a
  // posted step, not inside that ad's own callback.
  LoadAppOpenAd();
  AdHandler* h = bannerHandler();
  if (w.device().getInt("showMediumBanner") == 3) {
    // The rectangle returns to the position that BannerSlot::showMedium stored by name under the
    // same key.
    if (auto pos = positionFromName(w.device().getString("AdPosition")); pos && h) h->ShowMediumBanner(*pos);
    w.device().setInt("showMediumBanner", 5);
  }
  if (w.device().getInt("showBanner1") == 3) {
    if (h) h->Show_SmallBanner1();
    w.device().setInt("showBanner1", 5);
  }
  if (w.device().getInt("showBanner2") == 3) {
    if (h) h->Show_SmallBanner2();
    w.device().setInt("showBanner2", 5);
  }
  info(w, "App open ad full screen content closed.");
}

// AdShowing is used up by one return: leaving through another full-screen ad suppresses the
// app-open ad once, and the return after that can show it again.
void AppOpenAdManager::onPause(bool paused) {
  if (paused) return;
  bool wasShowing = AdShowing;
  AdShowing = false;
  if (!wasShowing && IsAdAvailable()) ShowAppOpenAd();
}

}  // namespace game
