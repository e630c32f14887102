// The game's one ad handler: it lives for the whole run, starts the two ad networks and the analytics client,
// and serves every format through its waterfall (primary high tier, then the secondary network; banners
// medium, then low). Network callbacks write their line where they arrive and hop every state change to the
// main thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>

#include "ads/ad_clients.h"
#include "ads/admob_id.h"
#include "ads/ads_manager_statics.h"
#include "ads/ads_registry.h"
#include "ads/events.h"
#include "ads/fallback_event.h"
#include "engine/behaviour_ref.h"
#include "engine/sequence.h"

namespace game {

class AdsStartUp;
class BannerSlot;
class FullScreenFormat;
class SecondaryListener;

class AdsManager : public AdsManagerBase {
 public:
  BEHAVIOUR_TYPE(AdsManager)
  AdsManager();
  ~AdsManager() override;

  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;
  void awake() override;
  void start() override;
  // Retries that are due, and the network coming back.
  void update() override;

  // Start-up.
  engine::Sequence InitializeWithTimeDelay();
  void InitializeSDK();
  void InitializeRemainingAds();
  void InitializeAds();
  void InitializeFirebase();
  // The secondary network's initialisation listener: lines only, written on the thread it calls on.
  static void OnInitializationComplete(engine::World& w);
  static void OnInitializationFailed(engine::World& w, SecondaryError error, const std::string& message);

  // Interstitial.
  bool IsInterstitialAdReady() override;
  void ShowInterstitialAd() override;
  void showWaitInterstitial() override;
  void LoadInterstitialAd() override;

  // Banners and the medium rectangle.
  bool IsSmallFirstBannerReady() override;
  void Load_SmallBanner1() override;
  void Show_SmallBanner1() override;
  void Hide_SmallBanner1Event() override;
  bool IsSecondBannerReady() override;
  void Load_SmallBanner2() override;
  void Show_SmallBanner2() override;
  void Hide_SmallBanner2Event() override;
  bool IsMediumBannerReady() override;
  void LoadMediumBanner() override;
  void ShowMediumBanner(saveADPos pos) override;
  void ShowMediumBanner() override;
  void HideMediumBannerEvent() override;
  void ShowBanner() override;
  void HideBothBanners() override;
  void HideBanner1();
  void HideBanner2() override;

  // Rewarded video and rewarded interstitial.
  bool IsRewardedAdReady() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo(RewardUserDelegate d) override;
  void ShowRewardedVideo(std::function<void()> Success, std::function<void()> Fail);
  bool IsRewardedInterstitialAdReady() override;
  void LoadRewardedInterstitial() override;
  void ShowRewardedInterstitialAd(RewardUserDelegate d) override;
  void ShowRewardedInterstitial(std::function<void()> Success, std::function<void()> Fail) override;
  void ShowRewardedInterstitial();
  void userEarnedRewardCallback(const AdReward& reward);

  // The secondary network's listeners (one operation serves both placements).
  void OnSecondaryAdLoaded(const std::string& placement);
  void OnSecondaryAdFailedToLoad(const std::string& placement, SecondaryError error,
                                 const std::string& message);
  void OnSecondaryShowFailure(const std::string& placement, SecondaryError error, const std::string& message);
  void OnSecondaryShowStart(const std::string&) {}
  void OnSecondaryShowClick(const std::string&) {}
  void OnSecondaryShowComplete(const std::string& placement, ShowCompletion state);

  // Scene-set.
  saveADPos banner1 = saveADPos::Bottom, banner2 = saveADPos::Top;
  ADMobID AndroidAdmob_ID, IosAndroid_ID, TestAdmob_ID;
  bool doubleBanner = false;

  ADMobID ADMOB_ID;
  bool isAdmobInitialized = false;
  std::shared_ptr<FullScreenAd> Interstitial_High_Ecpm;
  std::shared_ptr<BannerView> SmallBanner_L_Medium_Ecpm, SmallBanner_L_Low_ECPM;
  std::shared_ptr<BannerView> SmallBanner_R_Medium_Ecpm, SmallBanner_R_Low_ECPM;
  std::shared_ptr<BannerView> MediumBannerMediumEcpm, MediumBannerLowEcpm;
  std::shared_ptr<FullScreenAd> rewardBasedVideo;
  std::shared_ptr<FullScreenAd> rewardedInterstitialAd;
  bool rewardedInterstitialHighECPMLoaded = false;
  std::function<void()> successAction, failAction;

  // Runs on the main thread at the next frame, on this manager if it still exists. Any thread.
  static void hop(engine::World& w, engine::Ref<> manager, std::function<void(AdsManager&)> work);
  engine::Ref<> ref() const { return engine::Ref<>(*this); }
  FallbackEvent::Entry entry(FallbackEvent::Operation op) const { return {ref(), op}; }

 private:
  friend class AdsStartUp;
  friend class BannerSlot;
  friend class FullScreenFormat;
  AdsManagerStatics& statics() { return AdsManagerStatics::Instance(world()); }
  AdStatuses& status() { return AdHandler::statuses(world()); }
  AdClients& clients() { return AdClients::of(world()); }
  bool adsOn();
  bool reachable();
  void markAdShowing();

  std::unique_ptr<AdsStartUp> startUp_;
  bool started_ = false, wasReachable_ = false;
  std::shared_ptr<SecondaryListener> secondary_;
  std::array<std::unique_ptr<BannerSlot>, 3> slots_;
  BannerSlot& slot(int i) { return *slots_[static_cast<size_t>(i)]; }
  std::array<std::unique_ptr<FullScreenFormat>, 3> formats_;
  FullScreenFormat& format(int i) { return *formats_[static_cast<size_t>(i)]; }
  // The first format the secondary network serves at the placement, or null.
  FullScreenFormat* servedAt(const std::string& placement);
};

}  // namespace game
