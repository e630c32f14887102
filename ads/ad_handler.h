// The contract every ad handler offers: load, ready test, show and hide per ad format, and the rewarded pair.
#pragma once

#include <functional>
#include <span>

#include "ads/ad_position.h"
#include "ads/ads_loading_status.h"
#include "engine/behaviour.h"
#include "engine/world.h"

namespace game {

// One loading status per format, shared by every handler of a run.
struct AdStatuses {
  AdsLoadingStatus iAdStatus = AdsLoadingStatus::NotLoaded;
  AdsLoadingStatus smallBannerStatus = AdsLoadingStatus::NotLoaded;
  AdsLoadingStatus small2ndBannerStatus = AdsLoadingStatus::NotLoaded;
  AdsLoadingStatus mediumBannerStatus = AdsLoadingStatus::NotLoaded;
  AdsLoadingStatus rAdStatus = AdsLoadingStatus::NotLoaded;
  AdsLoadingStatus riAdStatus = AdsLoadingStatus::NotLoaded;
};

class AdHandler : public engine::Behaviour {
 public:
  // What to run once a rewarded ad has paid out.
  using RewardUserDelegate = std::function<void()>;

  static AdStatuses& statuses(engine::World& w) { return w.service<AdStatuses>(); }

  virtual bool IsInterstitialAdReady() = 0;
  virtual void ShowInterstitialAd() = 0;
  virtual void showWaitInterstitial() = 0;
  virtual void LoadInterstitialAd() = 0;
  virtual bool IsSmallFirstBannerReady() = 0;
  virtual void Load_SmallBanner1() = 0;
  virtual void Show_SmallBanner1() = 0;
  virtual void Hide_SmallBanner1Event() = 0;
  virtual bool IsSecondBannerReady() = 0;
  virtual void Load_SmallBanner2() = 0;
  virtual void Show_SmallBanner2() = 0;
  virtual void Hide_SmallBanner2Event() = 0;
  virtual bool IsMediumBannerReady() = 0;
  virtual void LoadMediumBanner() = 0;
  virtual void ShowMediumBanner(saveADPos pos) = 0;
  virtual void ShowMediumBanner() = 0;
  virtual void HideMediumBannerEvent() = 0;
  virtual bool IsRewardedAdReady() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void ShowRewardedVideo(RewardUserDelegate d) = 0;
  virtual void LoadRewardedInterstitial() = 0;
  virtual void ShowRewardedInterstitialAd(RewardUserDelegate d) = 0;
  virtual bool IsRewardedInterstitialAdReady() = 0;

  // Alternates rewarded video and rewarded interstitial, whether or not an ad was shown.
  void ShowRewardedAdsBoth(RewardUserDelegate d);
  void ShowRewardVideo();
  void GiveReward();

  // The parameterless operations, so buttons, delayed calls and tweens can name them; a handler
  // with steps of its own lists these as well.
  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;

  // The overlay set with the scene; once that is gone (it lives in the loading screen, the handler outlives
  // scenes), the current scene's overlay found by its name.
  engine::GameObject* waitOverlay();
  static constexpr std::string_view WAIT_OVERLAY_NAME = "AdWaitOverlay";

  bool EnableTestModeAds = false;
  bool DisableDebugLogs = true;
  engine::ObjectId Loading;  // the wait overlay shown just before an interstitial

 private:
  int a = 0;
};

}  // namespace game
