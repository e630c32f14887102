// The full-screen formats through the ad manager over the simulated networks: which thread pays, the order of
// each rewarded path, and what a show or a load does with the networks' flags as they stand.
#include "ads/full_screen_format.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/ads_world.h"

namespace {

using ads_test::AdsWorld;
using game::AdFormat;
using game::AdsLoadingStatus;
using game::AdTier;
using game::Outcome;
using Lines = std::vector<std::string>;

// The rewarded interstitial pays out on the network thread; the game's success callback runs on the main
// thread.
TEST(AdsManagerThreads, TheRewardReachesTheGameOnTheMainThread) {
  AdsWorld a;
  a.seconds(2.2);
  ASSERT_TRUE(a.m().IsRewardedInterstitialAdReady());
  std::thread::id ranOn;
  int successes = 0;
  a.m().ShowRewardedInterstitial(
      [&] {
        ranOn = std::this_thread::get_id();
        ++successes;
      },
      [] { ADD_FAILURE() << "the ad did not fail"; });
  a.seconds(5.2);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(AdsManagerRewarded, TheUnlockPathReportsInThePartsOrder) {
  AdsWorld a;
  a.seconds(2.2);
  a.take();
  engine::World& w = *a.t;
  a.m().ShowRewardedInterstitial([&] { w.log().line("success", "info"); },
                                 [&] { w.log().line("fail", "info"); });
  a.seconds(5.2);
  a.tap("AdClose");
  a.frames(2);
  EXPECT_EQ(AdsWorld::only(a.take(), {"event:", "log:"}),
            (Lines{"log:ZU >> Admob_riAd_ShowCall_H_Ecpm", "event:Admob_riAd_ShowCall_H_Ecpm",
                   "log:Rewarded interstitial ad has presented.",
                   "log:Rewarded interstitial ad recorded an impression.",
                   "log:ZU >> Admob_riAd_Displayed_H_Ecpm", "event:Admob_riAd_Displayed_H_Ecpm",
                   "log:success", "log:Rewarded interstitial ad has dismissed presentation.",
                   "log:ZU >> Admob_riAd_Closed_H_Ecpm", "event:Admob_riAd_Closed_H_Ecpm",
                   "log:ZU >> Admob_riAd_LoadRequest_H_Ecpm", "event:Admob_riAd_LoadRequest_H_Ecpm"}));
}

TEST(AdsManagerRewarded, ARewardedVideoCallsSuccessWhenItOpensAndOnlyWritesTheReward) {
  AdsWorld a;
  a.seconds(2.2);
  a.take();
  engine::World& w = *a.t;
  a.m().ShowRewardedVideo([&] { w.log().line("success", "info"); }, [&] { w.log().line("fail", "info"); });
  a.seconds(5.2);
  a.tap("AdClose");
  a.frames(2);
  EXPECT_EQ(
      AdsWorld::only(a.take(), {"log:Rewarded", "log:success", "log:fail", "event:Admob_rAd"}),
      (Lines{"event:Admob_rAd_ShowCall_H_Ecpm", "event:Admob_rAd_WillDisplay_H_Ecpm",
             "log:Rewarded ad full screen content opened.", "log:Rewarded ad recorded an impression.",
             "log:success", "event:Admob_rAd_Displayed_H_Ecpm", "event:Admob_rAd_Loaded_H_Ecpm",
             "log:Rewarded ad granted a reward: 10 coins", "log:Rewarded ad full screen content closed.",
             "event:Admob_rAd_Closed_H_Ecpm", "event:Admob_rAd_LoadRequest_H_Ecpm"}));
}

TEST(AdsManagerRewarded, AVideoThatFailsToOpenCallsFailAfterMovingToTheSecondaryNetwork) {
  AdsWorld a;
  a.config().row(AdFormat::Rewarded, AdTier::High).outcome = Outcome::OpenFail;
  a.seconds(2.2);
  a.take();
  engine::World& w = *a.t;
  a.m().ShowRewardedVideo([&] { w.log().line("success", "info"); }, [&] { w.log().line("fail", "info"); });
  a.frames(2);
  EXPECT_EQ(AdsWorld::only(a.take(), {"event:Admob_rAd_NoInventery", "ad:rewarded secondary", "log:fail"}),
            (Lines{"event:Admob_rAd_NoInventery_H_Ecpm", "ad:rewarded secondary load", "log:fail"}));
  EXPECT_TRUE(a.statics().UnityRewarded);
  EXPECT_FALSE(a.statics().RewardVideo_High_Ecpm);
  EXPECT_EQ(a.status().rAdStatus, AdsLoadingStatus::NoInventory);
}

TEST(AdsManagerRewarded, RewardedAdsLoadAndShowWithAdsRemoved) {
  AdsWorld a;
  a.t->device().setInt("RemoveAds", 1);
  a.seconds(6);
  int successes = 0;
  a.m().ShowRewardedInterstitial([&] { ++successes; }, {});
  a.seconds(5.2);
  EXPECT_EQ(successes, 1);
  Lines got = a.take();
  EXPECT_TRUE(
      AdsWorld::only(got, {"ad:banner", "ad:interstitial", "ad:app-open", "ad:medium-rectangle"}).empty());
}

TEST(AdsManagerInterstitial, ALoadWhileOneIsReadyDoesNothingWhateverTheFlagsSay) {
  AdsWorld a;
  a.seconds(7);
  ASSERT_TRUE(a.m().IsInterstitialAdReady());
  a.statics().Interstitial_HighEcpm = false;
  a.statics().UnityAds = true;
  a.take();
  a.m().LoadInterstitialAd();
  a.frames(2);
  EXPECT_TRUE(a.take().empty());
}

TEST(AdsManagerInterstitial, ASecondaryLoadForAnUnknownPlacementOnlyWritesItsLine) {
  AdsWorld a;
  a.seconds(1);
  auto before = a.status().iAdStatus;
  a.take();
  a.m().OnSecondaryAdLoaded("no-such-placement");
  EXPECT_EQ(a.status().iAdStatus, before);
  EXPECT_EQ(a.status().rAdStatus, AdsLoadingStatus::Loading);
  EXPECT_FALSE(a.statics().UnityAds);
  EXPECT_FALSE(a.statics().UnityRewarded);
}

}  // namespace
