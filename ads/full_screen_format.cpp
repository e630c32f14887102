#include "ads/full_screen_format.h"

#include <string_view>

#include "ads/ads_manager.h"
#include "ads/consent_gate.h"
#include "ads/log_helper.h"
#include "analytics/analytics.h"

namespace game {

using S = AdsManagerStatics;
using M = AdsManager;

struct FullScreenFormat::Table {
  int index;
  AdFormat format;
  std::string ADMobID::*unit;
  std::shared_ptr<FullScreenAd> M::*ad;
  bool M::*loadedFlag;  // ready while it is set; none: while the ad can show
  AdsLoadingStatus AdStatuses::*status;
  // The secondary network's side, all none for a format the primary network alone serves: the tier flags
  // (primary, secondary), the fallback event the loads subscribe to and the placement.
  bool S::*tier[2];
  FallbackEvent S::*fallback;
  FallbackEvent::Operation loadOperation;
  std::string ADMobID::*placement;
  bool onlyWithAds;        // loads and shows only while ads are on, and shows once the primary network is up
  bool behindWaitOverlay;  // a show takes the wait overlay down first
  // What pays the player: nothing; the success action as the ad opens (the reward is only written down); the
  // success action as the reward comes. A format that pays calls the fail action when its ad cannot open.
  enum Pays { Never, OnOpen, OnReward } pays;
  bool endsOnEitherTier;  // an open or a close ends the load whichever network serves the format now
  bool destroysOnClose;
  // The ad's own lines, written on its thread; those alike for every format open with the name.
  const char* name;
  void (*line)(engine::World&, std::string_view);
  bool paidLine;
  const char* openedLine;
  const char* closedLine;
  const char* failedToOpenLine;  // the error follows; none: no line
  std::optional<Events> loadEvent, showEvent, willDisplayEvent, loadedEvent, displayedEvent, closedEvent,
      failedEvent;
  // On the main thread, before the closed and the failed event.
  const char* closedText;
  const char* failedText;
  AdsLoadingStatus failedStatus;   // once the ad failed to open
  const char* secondaryLoadEvent;  // analytics events of the secondary network's load and show
  const char* secondaryShowEvent;
  bool secondaryLoadListened;  // the format's own load there tells the listener how it went
  bool secondaryLoadMustFill;  // a failed load there leaves nothing to show: back to the primary network
  const char* secondaryLoadFailedLine;  // written on the network thread
  const char* secondaryPaidLine;        // a paying format's show that the secondary network completed
};

namespace {

using L = AdsLoadingStatus;
using T = FullScreenFormat::Table;

const T INTERSTITIAL_TABLE{
    .index = 0,
    .format = AdFormat::Interstitial,
    .unit = &ADMobID::IntersitialID,
    .ad = &M::Interstitial_High_Ecpm,
    .loadedFlag = nullptr,
    .status = &AdStatuses::iAdStatus,
    .tier = {&S::Interstitial_HighEcpm, &S::UnityAds},
    .fallback = &S::Int_Unity,
    .loadOperation = &M::LoadInterstitialAd,
    .placement = &ADMobID::UnityInterstitialID,
    .onlyWithAds = true,
    .behindWaitOverlay = true,
    .pays = T::Never,
    .endsOnEitherTier = true,
    .destroysOnClose = true,
    .name = "Interstitial",
    .line = &LogHelper::LogGAEvent,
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
    .failedText = nullptr,
    .failedStatus = L::NoInventory,
    .secondaryLoadEvent = "Load_Unity_Int",
    .secondaryShowEvent = "unity_interstitial_loaded",
    .secondaryLoadListened = true,
    .secondaryLoadMustFill = true,
    .secondaryLoadFailedLine = nullptr,
    .secondaryPaidLine = nullptr,
};

const T REWARDED_VIDEO_TABLE{
    .index = 1,
    .format = AdFormat::Rewarded,
    .unit = &ADMobID::RewardedVideoID,
    .ad = &M::rewardBasedVideo,
    .loadedFlag = nullptr,
    .status = &AdStatuses::rAdStatus,
    .tier = {&S::RewardVideo_High_Ecpm, &S::UnityRewarded},
    .fallback = &S::RewardVideo_Unity,
    .loadOperation = &M::LoadRewardedVideo,
    .placement = &ADMobID::UnityRewardedVideoID,
    .onlyWithAds = false,
    .behindWaitOverlay = false,
    .pays = T::OnOpen,
    .endsOnEitherTier = false,
    .destroysOnClose = false,
    .name = "Rewarded",
    .line = &Logging::Log,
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
    .failedText = nullptr,
    .failedStatus = L::NoInventory,
    .secondaryLoadEvent = nullptr,
    .secondaryShowEvent = nullptr,
    .secondaryLoadListened = false,
    .secondaryLoadMustFill = false,
    .secondaryLoadFailedLine = "Ad_Failed",
    .secondaryPaidLine = "Unity Ads Rewarded Ad Completed",
};

const T REWARDED_INTERSTITIAL_TABLE{
    .index = 2,
    .format = AdFormat::RewardedInterstitial,
    .unit = &ADMobID::RewardedIntID,
    .ad = &M::rewardedInterstitialAd,
    .loadedFlag = &M::rewardedInterstitialHighECPMLoaded,
    .status = &AdStatuses::riAdStatus,
    .tier = {nullptr, nullptr},
    .fallback = nullptr,
    .loadOperation = nullptr,
    .placement = nullptr,
    .onlyWithAds = false,
    .behindWaitOverlay = false,
    .pays = T::OnReward,
    .endsOnEitherTier = false,
    .destroysOnClose = false,
    .name = "Rewarded interstitial",
    .line = &Logging::Log,
    .paidLine = false,
    .openedLine = "Rewarded interstitial ad has presented.",
    .closedLine = "Rewarded interstitial ad has dismissed presentation.",
    .failedToOpenLine = nullptr,
    .loadEvent = Events::LoadRewardedInterstitialAd_H_ECPM,
    .showEvent = Events::ShowRewardedInterstitialAd_H_ECPM,
    .willDisplayEvent = std::nullopt,
    .loadedEvent = std::nullopt,
    .displayedEvent = Events::RewardedInterstitialAdDisplayed_H_ECPM,
    .closedEvent = Events::RewardedInterstitialAdClosed_H_ECPM,
    .failedEvent = std::nullopt,
    .closedText = nullptr,
    .failedText = "Admob:riad:FailedToShow:HCPM",
    .failedStatus = L::NotLoaded,
    .secondaryLoadEvent = nullptr,
    .secondaryShowEvent = nullptr,
    .secondaryLoadListened = false,
    .secondaryLoadMustFill = false,
    .secondaryLoadFailedLine = nullptr,
    .secondaryPaidLine = nullptr,
};

void say(engine::World& w, const char* text, const std::optional<Events>& event) {
  if (text) Logging::Log(w, text);
  if (event) LogHelper::LogSender(w, *event);
}

void info(engine::World& w, const std::string& line) {
  w.log().line(line, "info");
}

}  // namespace

const T& FullScreenFormat::INTERSTITIAL = INTERSTITIAL_TABLE;
const T& FullScreenFormat::REWARDED_VIDEO = REWARDED_VIDEO_TABLE;
const T& FullScreenFormat::REWARDED_INTERSTITIAL = REWARDED_INTERSTITIAL_TABLE;

bool FullScreenFormat::hasSecondary() const {
  return f_.tier[0] != nullptr;
}

// A format the primary network alone serves is always on its tier.
bool FullScreenFormat::onPrimary() const {
  return !hasSecondary() || m_.statics().*f_.tier[0];
}

bool FullScreenFormat::onSecondary() const {
  return hasSecondary() && m_.statics().*f_.tier[1];
}

void FullScreenFormat::toPrimary() {
  if (!hasSecondary()) return;
  S& st = m_.statics();
  st.*f_.tier[0] = true;
  st.*f_.tier[1] = false;
}

void FullScreenFormat::toSecondary() {
  S& st = m_.statics();
  st.*f_.tier[0] = false;
  st.*f_.tier[1] = true;
}

void FullScreenFormat::unsubscribe() {
  if (hasSecondary()) (m_.statics().*f_.fallback).unsubscribe(m_.entry(f_.loadOperation));
}

bool FullScreenFormat::ready() const {
  const std::shared_ptr<FullScreenAd>& ad = m_.*f_.ad;
  return ad && (f_.loadedFlag ? m_.*f_.loadedFlag : ad->canShow());
}

void FullScreenFormat::begin() {
  retry_ = LoadRetry(m_.world().seed() * 2654435761u + 0xad00u + static_cast<uint32_t>(f_.index));
}

void FullScreenFormat::load() {
  engine::World& w = m_.world();
  if (!m_.isAdmobInitialized || ready() || m_.status().*f_.status == L::Loading ||
      (f_.onlyWithAds && !m_.adsOn()))
    return;
  if (!m_.reachable()) {
    awaitingNetwork_ = true;
    return;
  }
  awaitingNetwork_ = false;
  retry_.cancel();
  if (onPrimary()) {
    PrimaryAdClient* primary = m_.clients().primary;
    if (!primary) return;
    if (hasSecondary()) (m_.statics().*f_.fallback).subscribe(m_.entry(f_.loadOperation));
    say(w, nullptr, f_.loadEvent);
    m_.status().*f_.status = L::Loading;
    engine::World* wp = &w;
    engine::Ref<> me = m_.ref();
    const Table* t = &f_;
    primary->load(
        f_.format, m_.ADMOB_ID.*f_.unit, [wp, me, t](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
          std::string name = t->name;
          auto failed = [wp, me, t] {
            AdsManager::hop(*wp, me, [t](AdsManager& m) { m.format(t->index).loadFailed(); });
          };
          if (error) {
            t->line(*wp, name + " ad failed to load an ad with error : " + error->text());
            failed();
            return;
          }
          if (!ad) {
            t->line(*wp, "Unexpected error: " + name + " load event fired with null ad and null error.");
            failed();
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

void FullScreenFormat::tick(double now) {
  if (!retry_.due(now)) return;
  retry_.cancel();
  load();
}

void FullScreenFormat::networkReturned() {
  if (awaitingNetwork_) load();
}

void FullScreenFormat::retryLater() {
  if (m_.reachable())
    retry_.failed(m_.world().clock().realTime);
  else
    awaitingNetwork_ = true;
}

void FullScreenFormat::loadUnlessRetrying() {
  if (!retry_.pending()) load();
}

// The request ended without an ad: the format may load again, and its entry no longer waits on the fallback.
void FullScreenFormat::loadFailed() {
  m_.status().*f_.status = L::NotLoaded;
  unsubscribe();
  retryLater();
}

void FullScreenFormat::drop() {
  if (f_.loadedFlag) m_.*f_.loadedFlag = false;
  if (std::shared_ptr<FullScreenAd>& ad = m_.*f_.ad) {
    ad->destroy();
    ad.reset();
  }
}

void FullScreenFormat::loaded(std::shared_ptr<FullScreenAd> ad) {
  retry_.filled();
  m_.*f_.ad = ad;
  if (f_.loadedFlag) m_.*f_.loadedFlag = true;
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
  // The impression confirms the primary tier; a format the primary network alone serves has none to confirm.
  bool confirms = hasSecondary();
  ad.events.onImpression = [w, t, follow, confirms] {
    t->line(*w, std::string(t->name) + " ad recorded an impression.");
    if (confirms) follow(&FullScreenFormat::impression);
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
    if (t->failedToOpenLine) t->line(*w, t->failedToOpenLine + e.text());
    follow(&FullScreenFormat::failedToOpen);
  };
}

void FullScreenFormat::impression() {
  if (!onPrimary()) return;
  m_.status().*f_.status = L::Loaded;
  say(m_.world(), nullptr, f_.loadedEvent);
  unsubscribe();
  toPrimary();
}

void FullScreenFormat::opened() {
  bool primary = onPrimary();
  if (primary || f_.endsOnEitherTier) m_.status().*f_.status = L::NotLoaded;
  if (!primary) return;
  unsubscribe();
  if (f_.pays == Table::OnOpen && m_.successAction) m_.successAction();
  say(m_.world(), nullptr, f_.displayedEvent);
}

void FullScreenFormat::closed() {
  bool primary = onPrimary();
  if (!primary && !f_.endsOnEitherTier) return;
  say(m_.world(), f_.closedText, f_.closedEvent);
  m_.status().*f_.status = L::NotLoaded;
  if (!primary) return;
  if (f_.loadedFlag) m_.*f_.loadedFlag = false;
  if (f_.destroysOnClose && m_.*f_.ad) (m_.*f_.ad)->destroy();
  unsubscribe();
  toPrimary();
  load();
}

void FullScreenFormat::failedToOpen() {
  if (!onPrimary()) return;
  m_.status().*f_.status = f_.failedStatus;
  say(m_.world(), f_.failedText, f_.failedEvent);
  if (hasSecondary()) {
    toSecondary();
    (m_.statics().*f_.fallback).raise(m_.world());
    // The raise answered this request's entry; a later load of the format subscribes its own.
    unsubscribe();
  }
  if (f_.pays != Table::Never && m_.failAction) m_.failAction();
  // With no other network to turn to, the spent ad makes way for a new one.
  if (!hasSecondary()) {
    drop();
    load();
  }
}

std::function<void(const AdReward&)> FullScreenFormat::onReward() {
  engine::World* w = &m_.world();
  engine::Ref<> me = m_.ref();
  const Table* t = &f_;
  switch (f_.pays) {
    case Table::Never:
      return {};
    case Table::OnOpen:
      // The reward itself is only written down; the success action ran when the ad opened.
      return [w, t](const AdReward& r) {
        std::string amount = std::to_string(r.amount);
        amount.erase(amount.find_last_not_of('0') + 1);
        if (!amount.empty() && amount.back() == '.') amount.pop_back();
        t->line(*w, std::string(t->name) + " ad granted a reward: " + amount + " " + r.type);
      };
    case Table::OnReward:
      // The reward arrives on the network thread; the game's success callback runs on the main thread.
      return [w, me](const AdReward& r) {
        AdsManager::hop(*w, me, [r](AdsManager& m) { m.userEarnedRewardCallback(r); });
      };
  }
  return {};
}

void FullScreenFormat::hideWait() {
  if (engine::GameObject* overlay = m_.waitOverlay()) m_.world().setActive(*overlay, false);
}

bool FullScreenFormat::secondaryHasAd() const {
  return !f_.secondaryLoadMustFill || m_.status().*f_.status == L::Loaded;
}

bool FullScreenFormat::consentAwaited() const {
  return ConsentGate::of(m_.world()).waiting();
}

void FullScreenFormat::showWait() {
  if (!m_.adsOn() || !m_.isAdmobInitialized) return;
  if (onSecondary() ? !secondaryHasAd() : !ready()) {
    if (!onSecondary()) loadUnlessRetrying();
    return;
  }
  if (consentAwaited()) return;
  if (engine::GameObject* overlay = m_.waitOverlay()) m_.world().setActive(*overlay, true);
}

void FullScreenFormat::show(std::optional<std::function<void()>> delegate) {
  engine::World& w = m_.world();
  S& st = m_.statics();
  if (f_.onlyWithAds && (!m_.adsOn() || !m_.isAdmobInitialized)) return;
  if (onPrimary()) {
    if (delegate) st.NotifyReward = std::move(*delegate);
    say(w, nullptr, f_.showEvent);
    if (!ready()) {
      loadUnlessRetrying();
      return;
    }
    if (consentAwaited()) return;
    if (f_.behindWaitOverlay) hideWait();
    m_.markAdShowing();
    say(w, nullptr, f_.willDisplayEvent);
    (m_.*f_.ad)->show(onReward());
  } else if (onSecondary()) {
    if (!secondaryHasAd() || consentAwaited()) return;
    if (f_.behindWaitOverlay) hideWait();
    m_.markAdShowing();
    if (delegate) st.NotifyReward = std::move(*delegate);
    if (f_.secondaryShowEvent) LogHelper::LogGAEvent(w, f_.secondaryShowEvent);
    if (SecondaryAdClient* s = m_.clients().secondary) s->show(m_.ADMOB_ID.*f_.placement, m_.secondary_);
  }
}

std::optional<SecondaryListener::Placement> FullScreenFormat::secondaryPlacement() const {
  if (!hasSecondary()) return std::nullopt;
  return SecondaryListener::Placement{m_.ADMOB_ID.*f_.placement, f_.secondaryLoadFailedLine};
}

bool FullScreenFormat::servedAt(const std::string& placement) const {
  return hasSecondary() && placement == m_.ADMOB_ID.*f_.placement;
}

void FullScreenFormat::secondaryLoaded() {
  m_.status().*f_.status = L::Loaded;
  toSecondary();
}

void FullScreenFormat::secondaryLoadFailed() {
  if (!f_.secondaryLoadMustFill) {
    secondaryLoaded();
    return;
  }
  m_.status().*f_.status = L::NotLoaded;
  toPrimary();
  retryLater();
}

void FullScreenFormat::secondaryShowFailed() {
  m_.status().*f_.status = L::Loaded;
  toPrimary();
  // A format that does not pay asks the primary network again at once, as after its own close.
  if (f_.pays == Table::Never) load();
}

void FullScreenFormat::secondaryShowComplete(ShowCompletion state) {
  engine::World& w = m_.world();
  if (f_.pays == Table::Never) {
    m_.status().*f_.status = L::NotLoaded;
    toPrimary();
    info(w, "Ad_completed");
    load();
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
