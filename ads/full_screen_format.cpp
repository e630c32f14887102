#include "ads/full_screen_format.h"

#include <optional>
#include <string_view>

#include "ads/ads_manager.h"
#include "ads/log_helper.h"
#include "ads/secondary_listener.h"
#include "analytics/analytics.h"

namespace game {

using S = AdsManagerStatics;
using M = AdsManager;

struct FullScreenFormat::Table {
  int index;
  const char* name;                                // opens the ad's own lines: "<name> ad was clicked."
  void (*line)(engine::World&, std::string_view);  // how the ad's own lines are written, on its thread
  AdFormat format;
  std::string ADMobID::*unit;
  std::shared_ptr<FullScreenAd> M::*ad;
  AdsLoadingStatus AdStatuses::*status;
  bool S::*tier[2];  // the format's tier flags: the primary network, the secondary one
  FallbackEvent S::*fallback;
  FallbackEvent::Operation loadOperation;
  std::string ADMobID::*placement;  // on the secondary network
  bool onlyWithAds;                 // loads and shows only while ads are on; shows once the primary is up
  bool behindWaitOverlay;           // a show takes the wait overlay down first
  bool paidLine;
  const char* openedLine;
  const char* closedLine;
  const char* failedToOpenLine;  // the error follows
  std::optional<Events> loadEvent, willDisplayEvent, loadedEvent, displayedEvent, closedEvent, failedEvent;
  AdsLoadingStatus failedStatus;
  bool endsOnEitherTier;  // an open or a close ends the load whichever network serves the format now
  bool destroysOnClose;
  const char* secondaryLoadEvent;  // analytics events of the secondary network's load and show
  const char* secondaryShowEvent;
  bool secondaryLoadListened;
};

namespace {

using L = AdsLoadingStatus;

const FullScreenFormat::Table INTERSTITIAL_TABLE{
    .index = 0,
    .name = "Interstitial",
    .line = &LogHelper::LogGAEvent,
    .format = AdFormat::Interstitial,
    .unit = &ADMobID::IntersitialID,
    .ad = &M::Interstitial_High_Ecpm,
    .status = &AdStatuses::iAdStatus,
    .tier = {&S::Interstitial_HighEcpm, &S::UnityAds},
    .fallback = &S::Int_Unity,
    .loadOperation = &M::LoadInterstitialAd,
    .placement = &ADMobID::UnityInterstitialID,
    .onlyWithAds = true,
    .behindWaitOverlay = true,
    .paidLine = true,
    .openedLine = "Interstitial ad full screen content opened.",
    .closedLine = "Interstitial ad full screen content closed.",
    .failedToOpenLine = "Interstitial ad failed to open full screen content with error : ",
    .loadEvent = Events::LoadInterstitial_High_Ecpm,
    .willDisplayEvent = Events::Interstitial_WillDisplay_High_Ecpm,
    .loadedEvent = Events::Interstitial_Loaded_High_Ecpm,
    .displayedEvent = Events::Interstitial_Displayed_High_Ecpm,
    .closedEvent = Events::Interstitial_Closed_High_Ecpm,
    .failedEvent = Events::Interstitial_NoInventory_High_Ecpm,
    .failedStatus = L::NoInventory,
    .endsOnEitherTier = true,
    .destroysOnClose = true,
    .secondaryLoadEvent = "Load_Unity_Int",
    .secondaryShowEvent = "unity_interstitial_loaded",
    .secondaryLoadListened = true,
};

void say(engine::World& w, const std::optional<Events>& event) {
  if (event) LogHelper::LogSender(w, *event);
}

void info(engine::World& w, const std::string& line) {
  w.log().line(line, "info");
}

}  // namespace

const FullScreenFormat::Table& FullScreenFormat::INTERSTITIAL = INTERSTITIAL_TABLE;

bool FullScreenFormat::onPrimary() const {
  return m_.statics().*f_.tier[0];
}

bool FullScreenFormat::onSecondary() const {
  return m_.statics().*f_.tier[1];
}

void FullScreenFormat::toPrimary() {
  S& st = m_.statics();
  st.*f_.tier[0] = true;
  st.*f_.tier[1] = false;
}

void FullScreenFormat::toSecondary() {
  S& st = m_.statics();
  st.*f_.tier[0] = false;
  st.*f_.tier[1] = true;
}

bool FullScreenFormat::ready() const {
  const std::shared_ptr<FullScreenAd>& ad = m_.*f_.ad;
  return ad && ad->canShow();
}

void FullScreenFormat::load() {
  engine::World& w = m_.world();
  S& st = m_.statics();
  if (!m_.isAdmobInitialized || ready() || m_.status().*f_.status == L::Loading ||
      (f_.onlyWithAds && !m_.adsOn()) || !m_.reachable())
    return;
  if (onPrimary()) {
    PrimaryAdClient* primary = m_.clients().primary;
    if (!primary) return;
    (st.*f_.fallback).subscribe(m_.entry(f_.loadOperation));
    say(w, f_.loadEvent);
    m_.status().*f_.status = L::Loading;
    engine::World* wp = &w;
    engine::Ref<> me = m_.ref();
    const Table* t = &f_;
    primary->load(
        f_.format, m_.ADMOB_ID.*f_.unit, [wp, me, t](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
          std::string name = t->name;
          if (error) {
            t->line(*wp, name + " ad failed to load an ad with error : " + error->text());
            return;
          }
          if (!ad) {
            t->line(*wp, "Unexpected error: " + name + " load event fired with null ad and null error.");
            return;
          }
          t->line(*wp, name + " ad loaded with response : " + ad->responseInfo());
          AdsManager::hop(*wp, me, [t, ad](AdsManager& m) { m.format(t->index).loaded(ad); });
        });
  } else if (onSecondary()) {
    if (f_.secondaryLoadEvent) LogHelper::LogGAEvent(w, f_.secondaryLoadEvent);
    if (SecondaryAdClient* s = m_.clients().secondary)
      s->load(m_.ADMOB_ID.*f_.placement, f_.secondaryLoadListened ? m_.secondary_ : nullptr);
  }
}

void FullScreenFormat::loaded(std::shared_ptr<FullScreenAd> ad) {
  m_.*f_.ad = ad;
  bind(*ad);
}

void FullScreenFormat::bind(FullScreenAd& ad) {
  engine::World* w = &m_.world();
  engine::Ref<> me = m_.ref();
  const Table* t = &f_;
  auto follow = [w, me, t](void (FullScreenFormat::*step)()) {
    AdsManager::hop(*w, me, [t, step](AdsManager& m) { (m.format(t->index).*step)(); });
  };
  ad.events.onPaid = nullptr;
  if (f_.paidLine)
    ad.events.onPaid = [w, t](int64_t value, const std::string& currency) {
      t->line(*w, std::string(t->name) + " ad paid " + std::to_string(value) + " " + currency + ".");
    };
  ad.events.onImpression = [w, t, follow] {
    t->line(*w, std::string(t->name) + " ad recorded an impression.");
    follow(&FullScreenFormat::impression);
  };
  ad.events.onClicked = [w, t] { t->line(*w, std::string(t->name) + " ad was clicked."); };
  ad.events.onOpened = [w, t, follow] {
    t->line(*w, t->openedLine);
    follow(&FullScreenFormat::opened);
  };
  ad.events.onClosed = [w, t, follow] {
    t->line(*w, t->closedLine);
    follow(&FullScreenFormat::closed);
  };
  ad.events.onFailedToOpen = [w, t, follow](const AdError& e) {
    t->line(*w, t->failedToOpenLine + e.text());
    follow(&FullScreenFormat::failedToOpen);
  };
}

void FullScreenFormat::impression() {
  if (!onPrimary()) return;
  m_.status().*f_.status = L::Loaded;
  say(m_.world(), f_.loadedEvent);
  (m_.statics().*f_.fallback).unsubscribe(m_.entry(f_.loadOperation));
  toPrimary();
}

void FullScreenFormat::opened() {
  bool primary = onPrimary();
  if (primary || f_.endsOnEitherTier) m_.status().*f_.status = L::NotLoaded;
  if (!primary) return;
  say(m_.world(), f_.displayedEvent);
  (m_.statics().*f_.fallback).unsubscribe(m_.entry(f_.loadOperation));
}

void FullScreenFormat::closed() {
  bool primary = onPrimary();
  if (!primary && !f_.endsOnEitherTier) return;
  say(m_.world(), f_.closedEvent);
  m_.status().*f_.status = L::NotLoaded;
  if (!primary) return;
  if (f_.destroysOnClose && m_.*f_.ad) (m_.*f_.ad)->destroy();
  (m_.statics().*f_.fallback).unsubscribe(m_.entry(f_.loadOperation));
  toPrimary();
  load();
}

void FullScreenFormat::failedToOpen() {
  if (!onPrimary()) return;
  m_.status().*f_.status = f_.failedStatus;
  say(m_.world(), f_.failedEvent);
  toSecondary();
  (m_.statics().*f_.fallback).raise(m_.world());
}

void FullScreenFormat::hideWait() {
  if (engine::GameObject* overlay = m_.waitOverlay()) m_.world().setActive(*overlay, false);
}

void FullScreenFormat::showWait() {
  if (!m_.adsOn() || !m_.isAdmobInitialized) return;
  if (!ready() && !onSecondary()) return;
  if (engine::GameObject* overlay = m_.waitOverlay()) m_.world().setActive(*overlay, true);
}

void FullScreenFormat::show() {
  engine::World& w = m_.world();
  if (f_.onlyWithAds && (!m_.adsOn() || !m_.isAdmobInitialized)) return;
  if (onPrimary()) {
    if (!ready()) return;
    if (f_.behindWaitOverlay) hideWait();
    m_.markAdShowing();
    say(w, f_.willDisplayEvent);
    (m_.*f_.ad)->show();
  } else if (onSecondary()) {
    if (f_.behindWaitOverlay) hideWait();
    m_.markAdShowing();
    if (f_.secondaryShowEvent) LogHelper::LogGAEvent(w, f_.secondaryShowEvent);
    if (SecondaryAdClient* s = m_.clients().secondary) s->show(m_.ADMOB_ID.*f_.placement, m_.secondary_);
  }
}

const std::string& FullScreenFormat::secondaryPlacement() const {
  return m_.ADMOB_ID.*f_.placement;
}

void FullScreenFormat::secondaryLoaded() {
  m_.status().*f_.status = L::Loaded;
  toSecondary();
}

void FullScreenFormat::secondaryShowFailed() {
  m_.status().*f_.status = L::Loaded;
  toPrimary();
}

void FullScreenFormat::secondaryShowComplete(ShowCompletion) {
  m_.status().*f_.status = L::NotLoaded;
  toPrimary();
  info(m_.world(), "Ad_completed");
}

}  // namespace game
