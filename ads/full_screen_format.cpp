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
  // Never; the success action when the ad opens, its reward only written down.
  enum Pays { Never, OnOpen } pays;
  bool paidLine;
  const char* openedLine;
  const char* closedLine;
  const char* failedToOpenLine;  // the error follows
  std::optional<Events> loadEvent, showEvent, willDisplayEvent, loadedEvent, displayedEvent, closedEvent,
      failedEvent;
  const char* closedText;  // on the main thread, before the closed event
  AdsLoadingStatus failedStatus;
  bool endsOnEitherTier;  // an open or a close ends the load whichever network serves the format now
  bool destroysOnClose;
  const char* secondaryLoadEvent;  // analytics events of the secondary network's load and show
  const char* secondaryShowEvent;
  bool secondaryLoadListened;
  const char* secondaryLoadFailedLine;  // on the network thread
  const char* secondaryPaidLine;        // a paying format's completed show on the secondary network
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
    .pays = FullScreenFormat::Table::Never,
    .paidLine = true,
    .openedLine = "Interstitial ad full screen content opened.",
    .closedLine = "Interstitial ad full screen content closed.",
    .failedToOpenLine = "Interstitial ad failed to open full screen content with error : ",
    .loadEvent = Events::LoadInterstitial_High_Ecpm,
    .showEvent = std::nullopt,
    .willDisplayEvent = Events::Interstitial_WillDisplay_High_Ecpm,
    .loadedEvent = Events::Interstitial_Loaded_High_Ecpm,
    .displayedEvent = Events::Interstitial_Displayed_High_Ecpm,
    .closedEvent = Events::Interstitial_Closed_High_Ecpm,
    .failedEvent = Events::Interstitial_NoInventory_High_Ecpm,
    .closedText = nullptr,
    .failedStatus = L::NoInventory,
    .endsOnEitherTier = true,
    .destroysOnClose = true,
    .secondaryLoadEvent = "Load_Unity_Int",
    .secondaryShowEvent = "unity_interstitial_loaded",
    .secondaryLoadListened = true,
    .secondaryLoadFailedLine = nullptr,
    .secondaryPaidLine = nullptr,
};

const FullScreenFormat::Table REWARDED_VIDEO_TABLE{
    .index = 1,
    .name = "Rewarded",
    .line = &Logging::Log,
    .format = AdFormat::Rewarded,
    .unit = &ADMobID::RewardedVideoID,
    .ad = &M::rewardBasedVideo,
    .status = &AdStatuses::rAdStatus,
    .tier = {&S::RewardVideo_High_Ecpm, &S::UnityRewarded},
    .fallback = &S::RewardVideo_Unity,
    .loadOperation = &M::LoadRewardedVideo,
    .placement = &ADMobID::UnityRewardedVideoID,
    .onlyWithAds = false,
    .behindWaitOverlay = false,
    .pays = FullScreenFormat::Table::OnOpen,
    .paidLine = false,
    .openedLine = "Rewarded ad full screen content opened.",
    .closedLine = "Rewarded ad full screen content closed.",
    .failedToOpenLine = "Rewarded ad failed to open full screen content with error : ",
    .loadEvent = Events::LoadRewardedVideo_High_Ecpm,
    .showEvent = Events::ShowRewardedVideo_High_Ecpm,
    .willDisplayEvent = Events::RewardedVideo_WillDisplay_High_Ecpm,
    .loadedEvent = Events::RewardedVideo_Loaded_High_Ecpm,
    .displayedEvent = Events::RewardedVideo_Displayed_High_Ecpm,
    .closedEvent = Events::RewardedVideo_Closed_High_Ecpm,
    .failedEvent = Events::RewardedVideo_NoInventory_High_Ecpm,
    .closedText = "ZU >> Admob:rad:Closed_H_Ecpm",
    .failedStatus = L::NoInventory,
    .endsOnEitherTier = false,
    .destroysOnClose = false,
    .secondaryLoadEvent = nullptr,
    .secondaryShowEvent = nullptr,
    .secondaryLoadListened = false,
    .secondaryLoadFailedLine = "Ad_Failed",
    .secondaryPaidLine = "Unity Ads Rewarded Ad Completed",
};

void say(engine::World& w, const char* text, const std::optional<Events>& event) {
  if (text) Logging::Log(w, text);
  if (event) LogHelper::LogSender(w, *event);
}

void info(engine::World& w, const std::string& line) {
  w.log().line(line, "info");
}

}  // namespace

const FullScreenFormat::Table& FullScreenFormat::INTERSTITIAL = INTERSTITIAL_TABLE;
const FullScreenFormat::Table& FullScreenFormat::REWARDED_VIDEO = REWARDED_VIDEO_TABLE;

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
    say(w, nullptr, f_.loadEvent);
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
  say(m_.world(), nullptr, f_.loadedEvent);
  (m_.statics().*f_.fallback).unsubscribe(m_.entry(f_.loadOperation));
  toPrimary();
}

void FullScreenFormat::opened() {
  bool primary = onPrimary();
  if (primary || f_.endsOnEitherTier) m_.status().*f_.status = L::NotLoaded;
  if (!primary) return;
  (m_.statics().*f_.fallback).unsubscribe(m_.entry(f_.loadOperation));
  if (f_.pays == Table::OnOpen && m_.successAction) m_.successAction();
  say(m_.world(), nullptr, f_.displayedEvent);
}

void FullScreenFormat::closed() {
  bool primary = onPrimary();
  if (!primary && !f_.endsOnEitherTier) return;
  say(m_.world(), f_.closedText, f_.closedEvent);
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
  say(m_.world(), nullptr, f_.failedEvent);
  toSecondary();
  (m_.statics().*f_.fallback).raise(m_.world());
  if (f_.pays != Table::Never && m_.failAction) m_.failAction();
}

void FullScreenFormat::hideWait() {
  if (engine::GameObject* overlay = m_.waitOverlay()) m_.world().setActive(*overlay, false);
}

void FullScreenFormat::showWait() {
  if (!m_.adsOn() || !m_.isAdmobInitialized) return;
  if (!ready() && !onSecondary()) return;
  if (engine::GameObject* overlay = m_.waitOverlay()) m_.world().setActive(*overlay, true);
}

std::function<void(const AdReward&)> FullScreenFormat::onReward() {
  if (f_.pays == Table::Never) return {};
  engine::World* w = &m_.world();
  const Table* t = &f_;
  // The reward itself is only written down; the success action ran when the ad opened.
  return [w, t](const AdReward& r) {
    std::string amount = std::to_string(r.amount);
    amount.erase(amount.find_last_not_of('0') + 1);
    if (!amount.empty() && amount.back() == '.') amount.pop_back();
    t->line(*w, std::string(t->name) + " ad granted a reward: " + amount + " " + r.type);
  };
}

void FullScreenFormat::show(std::optional<std::function<void()>> delegate) {
  engine::World& w = m_.world();
  S& st = m_.statics();
  if (f_.onlyWithAds && (!m_.adsOn() || !m_.isAdmobInitialized)) return;
  if (onPrimary()) {
    if (delegate) st.NotifyReward = std::move(*delegate);
    say(w, nullptr, f_.showEvent);
    if (!ready()) return;
    if (f_.behindWaitOverlay) hideWait();
    m_.markAdShowing();
    say(w, nullptr, f_.willDisplayEvent);
    (m_.*f_.ad)->show(onReward());
  } else if (onSecondary()) {
    if (f_.behindWaitOverlay) hideWait();
    m_.markAdShowing();
    if (delegate) st.NotifyReward = std::move(*delegate);
    if (f_.secondaryShowEvent) LogHelper::LogGAEvent(w, f_.secondaryShowEvent);
    if (SecondaryAdClient* s = m_.clients().secondary) s->show(m_.ADMOB_ID.*f_.placement, m_.secondary_);
  }
}

SecondaryListener::Placement FullScreenFormat::secondaryPlacement() const {
  return {m_.ADMOB_ID.*f_.placement, f_.secondaryLoadFailedLine};
}

bool FullScreenFormat::servedAt(const std::string& placement) const {
  return placement == m_.ADMOB_ID.*f_.placement;
}

void FullScreenFormat::secondaryLoaded() {
  m_.status().*f_.status = L::Loaded;
  toSecondary();
}

void FullScreenFormat::secondaryShowFailed() {
  m_.status().*f_.status = L::Loaded;
  toPrimary();
}

void FullScreenFormat::secondaryShowComplete(ShowCompletion state) {
  engine::World& w = m_.world();
  if (f_.pays == Table::Never) {
    m_.status().*f_.status = L::NotLoaded;
    toPrimary();
    info(w, "Ad_completed");
    return;
  }
  // A paying format's show that was skipped pays nothing and leaves the secondary network serving it.
  if (state != ShowCompletion::Completed) return;
  info(w, f_.secondaryPaidLine);
  toPrimary();
  S& st = m_.statics();
  if (st.NotifyReward) st.NotifyReward();
  info(w, "Ad_completed");
  if (SecondaryAdClient* s = m_.clients().secondary) s->load(m_.ADMOB_ID.*f_.placement, m_.secondary_);
}

}  // namespace game
