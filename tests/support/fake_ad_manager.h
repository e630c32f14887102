// A stand-in ad manager and app-open manager that write down every operation the game asks of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/ads_registry.h"
#include "engine/registry.h"

namespace fake_ads {

// Every ad operation reached in a run, in order, with the object name of the handler that got it.
struct CallLog {
  // Entries read as object name, dot, operation, such as "Ads.ShowBanner" for an object called
  // Ads.
  std::vector<std::string> calls;
};

// Answers each readiness question with false and logs requests without showing an ad. The log is a
// service of the world, so a test can read it without finding this object, and both fakes write
// into one common order.
class FakeAdsManager : public game::AdsManagerBase {
 public:
  BEHAVIOUR_TYPE(FakeAdsManager)
  void note(const char* op) { world().service<CallLog>().calls.push_back(object().name + "." + op); }

  // The comma operator logs the question first and then returns false, so asking leaves a trace as
  // well.
  bool IsInterstitialAdReady() override { return note("IsInterstitialAdReady"), false; }
  void ShowInterstitialAd() override { note("ShowInterstitialAd"); }
  void showWaitInterstitial() override { note("showWaitInterstitial"); }
  void LoadInterstitialAd() override { note("LoadInterstitialAd"); }
  bool IsSmallFirstBannerReady() override { return note("IsSmallFirstBannerReady"), false; }
  void Load_SmallBanner1() override { note("Load_SmallBanner1"); }
  void Show_SmallBanner1() override { note("Show_SmallBanner1"); }
  void Hide_SmallBanner1Event() override { note("Hide_SmallBanner1Event"); }
  bool IsSecondBannerReady() override { return note("IsSecondBannerReady"), false; }
  void Load_SmallBanner2() override { note("Load_SmallBanner2"); }
  void Show_SmallBanner2() override { note("Show_SmallBanner2"); }
  void Hide_SmallBanner2Event() override { note("Hide_SmallBanner2Event"); }
  bool IsMediumBannerReady() override { return note("IsMediumBannerReady"), false; }
  void LoadMediumBanner() override { note("LoadMediumBanner"); }
  // The suffix tells this overload from the one without a position; the position's value is not
  // logged.
  void ShowMediumBanner(game::saveADPos) override { note("ShowMediumBanner(pos)"); }
  void ShowMediumBanner() override { note("ShowMediumBanner"); }
  void HideMediumBannerEvent() override { note("HideMediumBannerEvent"); }
  bool IsRewardedAdReady() override { return note("IsRewardedAdReady"), false; }
  void LoadRewardedVideo() override { note("LoadRewardedVideo"); }
  // The reward callback runs within this call, after the log entry, and only when payOut is set
  // and the delegate is not empty. With payOut off, the game sees an ad that never rewards.
  void ShowRewardedVideo(RewardUserDelegate d) override {
    note("ShowRewardedVideo");
    if (payOut && d) d();
  }
  void LoadRewardedInterstitial() override { note("LoadRewardedInterstitial"); }
  void ShowRewardedInterstitialAd(RewardUserDelegate d) override {
    note("ShowRewardedInterstitialAd");
    if (payOut && d) d();
  }
  bool IsRewardedInterstitialAdReady() override { return note("IsRewardedInterstitialAdReady"), false; }
  void ShowBanner() override { note("ShowBanner"); }
  void HideBothBanners() override { note("HideBothBanners"); }
  void HideBanner2() override { note("HideBanner2"); }
  // Neither callback is called, whatever payOut says.
  void ShowRewardedInterstitial(std::function<void()>, std::function<void()>) override {
    note("ShowRewardedInterstitial");
  }
  bool payOut = false;
};

class FakeAppOpen : public game::AppOpenAdBase {
 public:
  BEHAVIOUR_TYPE(FakeAppOpen)
  void ShowAppOpenAd() override {
    world().service<CallLog>().calls.push_back(object().name + ".ShowAppOpenAd");
  }
  // Leaves no entry, so the log holds only ShowAppOpenAd from this class.
  void LoadAppOpenAd() override {}
};

// Has the shape TestWorld takes for its types argument, so it can be passed there directly.
inline void fakes(engine::Registry& r) {
  r.add<FakeAdsManager>();
  r.add<FakeAppOpen>();
}

}  // namespace fake_ads
