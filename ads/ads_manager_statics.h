// The ad manager's process-wide state (one set per run): each format's tier flags and loaded flags, the last
// reward delegate and the fallback events.
#pragma once

#include <functional>

#include "ads/fallback_event.h"
#include "engine/world.h"

namespace game {

struct AdsManagerStatics {
  // Exactly one of each pair is true: which network or tier serves the format now.
  bool Interstitial_HighEcpm = true, UnityAds = false;
  bool FirstBanner_Medium_Ecpm = true, FirstBanner_Low_Ecpm = false;
  bool SecondBanner_Medium_Ecpm = true, SecondBanner_Low_Ecpm = false;
  bool MediumBanner_Medium_Ecpm = true, MediumBanner_Low_Ecpm = false;
  bool RewardVideo_High_Ecpm = true, UnityRewarded = false;

  bool isSmallBannerLoadedFirst = false, isSmallBannerLoadedSecond = false, isMediumBannerLoaded = false;

  std::function<void()> NotifyReward;  // the reward delegate of the last delegate-style rewarded show

  FallbackEvent Int_Unity, First_Small_Banner_Low_Ecpm, Second_Small_banner_Low_Ecpm, MediumbannerLowEcpm,
      RewardVideo_Unity;

  static AdsManagerStatics& Instance(engine::World& w) { return w.service<AdsManagerStatics>(); }
};

}  // namespace game
