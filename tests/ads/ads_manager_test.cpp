// The ad manager over the simulated networks: which thread does what, the order of each rewarded path, and
// the corners of start-up, banners and the app-open ad that the scenario scripts do not reach.
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/ads_world.h"
#include "ads/app_open_ad_manager.h"
#include "common/game_state.h"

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

TEST(AdsManagerThreads, NetworkCallbacksComeFromTheNetworkThreadAndStateChangesWaitForTheMainOne) {
  AdsWorld a;
  a.seconds(0.3);
  ASSERT_FALSE(a.m().isAdmobInitialized);
  // The primary network answers at 0.4 s, on its thread; the manager's flag changes in that frame's posted
  // work.
  std::thread::id deliveredOn;
  a.ads->net().at(0.41, [&] { deliveredOn = std::this_thread::get_id(); });
  a.seconds(0.2);
  EXPECT_NE(deliveredOn, std::thread::id());
  EXPECT_NE(deliveredOn, std::this_thread::get_id());
  EXPECT_TRUE(a.m().isAdmobInitialized);
  EXPECT_EQ(a.status().riAdStatus, AdsLoadingStatus::Loading);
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

TEST(AdsManagerStartUp, ASecondManagerGoesButStillResetsTheKeysAndStartsNothing) {
  AdsWorld a;
  a.seconds(1);
  a.t->device().setInt("showBanner1", 5);
  a.t->device().setInt("showMediumBanner", 5);
  std::string again = a.manager.dump();
  ASSERT_TRUE(a.t.loadJson(R"({"name": "Later", "objects": [)" + again + "]}"));
  EXPECT_EQ(a.t->device().getInt("showBanner1"), 0);
  EXPECT_EQ(a.t->device().getInt("showMediumBanner"), 0);
  a.seconds(1);
  int managers = 0;
  a.t->objects().forEach([&](engine::GameObject& o) { managers += o.get<game::AdsManager>() != nullptr; });
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(AdsWorld::only(a.take(), {"event:AdmobInitializing"}).size(), 1u);
}

TEST(AdsManagerStartUp, TestModePicksTheTestRecordAndTheSecondaryTestModeAndTheIosRecordIsNeverUsed) {
  AdsWorld a("fill", {{"EnableTestModeAds", true}});
  a.seconds(6);
  Lines got = a.take();
  for (const auto& line : a.t.sink.lines) EXPECT_EQ(line.find("\"unit\":\"ios-"), std::string::npos) << line;
  EXPECT_EQ(a.t.sink.count({"\"unit\":\"test-interstitial\"", "\"action\":\"load\""}), 1);
  EXPECT_EQ(a.t.sink.count({"\"network\":\"secondary\"", "\"mode\":\"test\""}), 1);
  EXPECT_EQ(a.t.sink.count({"\"unit\":\"coolfix-interstitial-h\""}), 0);
}

TEST(AdsManagerBanners, ADoubleBannerLoadsAndShowsTheSecondSlotToo) {
  AdsWorld a("fill", {{"doubleBanner", true}});
  EXPECT_EQ(a.t.sink.count({"\"key\":\"showBanner2\"", "\"value\":0"}), 1);
  a.seconds(6.5);
  a.take();
  a.m().ShowBanner();
  EXPECT_EQ(AdsWorld::only(a.take(), {"log:", "ad:banner"}),
            (Lines{"ad:banner medium hide", "log:Admob:smallBanner:Hide_M_Ecpm",
                   "log:ZU >> FirstBanner_Medium_Ecpm_Show", "ad:banner medium hide", "ad:banner medium show",
                   "ad:banner medium hide", "log:Admob:smallBanner:Hide_M_Ecpm", "ad:banner medium hide",
                   "ad:banner medium show", "log:SecondBanner_Medium__Ecpm_Show"}));
  EXPECT_EQ(a.t->device().getInt("showBanner2"), 5);
  EXPECT_TRUE(a.t->objects().find("Banner:coolfix-banner2-m"));
  EXPECT_TRUE(a.t->objects().find("Banner:coolfix-banner1-m"));
}

TEST(AdsManagerBanners, AShowWithAdsRemovedOnlyHides) {
  AdsWorld a;
  a.seconds(6.5);
  a.m().Show_SmallBanner1();
  ASSERT_EQ(a.t->device().getInt("showBanner1"), 5);
  a.t->device().setInt("RemoveAds", 1);
  a.take();
  a.m().Show_SmallBanner1();
  EXPECT_EQ(AdsWorld::only(a.take(), {"log:", "ad:banner"}),
            (Lines{"ad:banner medium hide", "log:Admob:smallBanner:Hide_M_Ecpm"}));
  EXPECT_EQ(a.t->device().getInt("showBanner1"), 1);
}

TEST(AdsManagerBanners, HidingTheMediumRectangleHidesBothOfItsViewsWithTheSameLine) {
  AdsWorld a;
  a.config().row(AdFormat::MediumRectangle, AdTier::Medium).outcome = Outcome::Error;
  a.seconds(7);
  ASSERT_TRUE(a.m().MediumBannerMediumEcpm && a.m().MediumBannerLowEcpm);
  a.take();
  a.m().HideMediumBannerEvent();
  EXPECT_EQ(AdsWorld::only(a.take(), {"log:", "ad:medium-rectangle"}),
            (Lines{"log:Admob:mediumBanner:Hide_M_Ecpm", "ad:medium-rectangle medium hide",
                   "log:Admob:mediumBanner:Hide_M_Ecpm", "ad:medium-rectangle low hide"}));
}

TEST(AdsManagerBanners, AFirstTierThatFailsAfterLoadingMovesToLowButMakesNoLowView) {
  AdsWorld a;
  a.config().bannerRefresh = 2;
  a.seconds(6.2);
  ASSERT_TRUE(a.m().IsSmallFirstBannerReady());
  a.config().row(AdFormat::Banner, AdTier::Medium).outcome = Outcome::NoFill;
  a.seconds(3);
  EXPECT_TRUE(a.statics().FirstBanner_Low_Ecpm);
  EXPECT_FALSE(a.m().IsSmallFirstBannerReady());
  EXPECT_FALSE(a.m().SmallBanner_L_Low_ECPM);
  a.m().Show_SmallBanner1();
  EXPECT_EQ(a.t->device().getInt("showBanner1"), 1);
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

TEST(AppOpenAd, ItHidesTheBannersOnScreenAndRestoresThemWhereTheyWereWhenItCloses) {
  struct Case {
    const char* name;
    std::string position;
    bool mediumBack;
  };
  for (const Case& c : {Case{"stored position", "TopRight", true}, Case{"not a position", "Centre", false}}) {
    AdsWorld a;
    a.seconds(7);
    a.m().Show_SmallBanner1();
    a.m().ShowMediumBanner(game::saveADPos::TopRight);
    a.t->device().setString("AdPosition", c.position);
    a.t->device().setInt("showBanner2", 1);
    auto* open = game::AdsRegistry::appOpenManager(*a.t);
    ASSERT_TRUE(open) << c.name;
    open->ShowAppOpenAd();
    EXPECT_EQ(a.t->device().getInt("showBanner1"), 3) << c.name;
    EXPECT_EQ(a.t->device().getInt("showMediumBanner"), 3) << c.name;
    a.frames(2);
    a.tap("AdClose");
    a.frames(2);
    EXPECT_EQ(a.t->device().getInt("showBanner1"), 5) << c.name;
    EXPECT_EQ(a.t->device().getInt("showMediumBanner"), 5) << c.name;
    EXPECT_EQ(a.t->device().getInt("showBanner2"), 1) << c.name;
    EXPECT_TRUE(a.t->objects().find("Banner:coolfix-banner1-m")) << c.name;
    EXPECT_EQ(a.t->objects().find("Banner:coolfix-mrec-m") != nullptr, c.mediumBack) << c.name;
  }
}

TEST(AppOpenAd, AManagerOnItsWayOutHandsTheInstanceBack) {
  AdsWorld a("fill", {}, R"({"name": "Later"})");
  auto* first = game::AdsRegistry::appOpenManager(*a.t);
  ASSERT_TRUE(first);
  engine::GameObject& later = *a.t->objects().find("Later");
  auto* second = a.t->add<game::AppOpenAdManager>(later);
  EXPECT_EQ(game::AdsRegistry::appOpenManager(*a.t), second);
  a.t->destroy(later.id);
  a.frames(1);
  EXPECT_EQ(game::AdsRegistry::appOpenManager(*a.t), first);
}

}  // namespace
