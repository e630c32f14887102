// The ad manager over the simulated networks: the corners of the banners and the app-open ad that the
// scenario scripts do not reach.
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "ads/app_open_ad_manager.h"

namespace {

using ads_test::AdsWorld;
using game::AdFormat;
using game::AdTier;
using game::Outcome;
using Lines = std::vector<std::string>;

TEST(AdsManagerBanners, ADoubleBannerLoadsAndShowsTheSecondSlotToo) {
  AdsWorld a("fill", {{"doubleBanner", true}});
  EXPECT_EQ(a.t.sink.count({"\"key\":\"showBanner2\"", "\"value\":0"}), 1);
  // Time for the simulated loads to finish; the `take` after it drops the start-up entries, so the
  // list below holds only what `ShowBanner` caused.
  a.seconds(6.5);
  a.take();
  a.m().ShowBanner();
  // The first five entries belong to the first slot and the rest to the second. Both slots hide
  // their view before showing it, so a show on a visible banner starts from a hidden one.
  EXPECT_EQ(AdsWorld::only(a.take(), {"log:", "ad:banner"}),
            (Lines{"ad:banner medium hide", "log:Admob:smallBanner:Hide_M_Ecpm",
                   "log:ZU >> FirstBanner_Medium_Ecpm_Show", "ad:banner medium hide", "ad:banner medium show",
                   "ad:banner medium hide", "log:Admob:smallBanner:Hide_M_Ecpm", "ad:banner medium hide",
                   "ad:banner medium show", "log:SecondBanner_Medium__Ecpm_Show"}));
  EXPECT_EQ(a.t->device().getInt("showBanner2"), 5);
  EXPECT_TRUE(a.t->objects().find("Banner:coolfix-banner2-m"));
  EXPECT_TRUE(a.t->objects().find("Banner:coolfix-banner1-m"));
}

// `RemoveAds` is read at the time of the show, so a banner already on screen goes at the next show
// call: hide entries without a show, and the key moves from 5 to 1.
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
  // Failing the medium tier makes the manager go on to the low one, which leaves a view of each
  // tier to hide. It has to be set before the seconds run, while the load is still to come.
  a.config().row(AdFormat::MediumRectangle, AdTier::Medium).outcome = Outcome::Error;
  a.seconds(7);
  ASSERT_TRUE(a.m().MediumBannerMediumEcpm && a.m().MediumBannerLowEcpm);
  a.take();
  a.m().HideMediumBannerEvent();
  // The low view's hide is logged with the medium view's text; the "ad:" entries tell the two
  // apart.
  EXPECT_EQ(AdsWorld::only(a.take(), {"log:", "ad:medium-rectangle"}),
            (Lines{"log:Admob:mediumBanner:Hide_M_Ecpm", "ad:medium-rectangle medium hide",
                   "log:Admob:mediumBanner:Hide_M_Ecpm", "ad:medium-rectangle low hide"}));
}

TEST(AdsManagerBanners, AFirstTierThatFailsAfterLoadingMovesToLowButMakesNoLowView) {
  AdsWorld a;
  // A short refresh makes the loaded banner load again within the test. The outcome turns to no
  // fill only after the first load succeeded, and the 3 seconds that follow cover the refresh at
  // 2.
  a.config().bannerRefresh = 2;
  a.seconds(6.2);
  ASSERT_TRUE(a.m().IsSmallFirstBannerReady());
  a.config().row(AdFormat::Banner, AdTier::Medium).outcome = Outcome::NoFill;
  a.seconds(3);
  EXPECT_TRUE(a.statics().FirstBanner_Low_Ecpm);
  EXPECT_FALSE(a.m().IsSmallFirstBannerReady());
  // The failure sets the low-tier flag but creates no view, so the show below has nothing to put
  // up and the key ends at 1.
  EXPECT_FALSE(a.m().SmallBanner_L_Low_ECPM);
  a.m().Show_SmallBanner1();
  EXPECT_EQ(a.t->device().getInt("showBanner1"), 1);
}

TEST(AppOpenAd, ItHidesTheBannersOnScreenAndRestoresThemWhereTheyWereWhenItCloses) {
  struct Case {
    const char* name;
    std::string position;
    bool mediumBack;
  };
  // "Centre" is no position name, so the medium rectangle's view does not come back in that case,
  // although its key returns to 5 in both.
  for (const Case& c : {Case{"stored position", "TopRight", true}, Case{"not a position", "Centre", false}}) {
    AdsWorld a;
    a.seconds(7);
    a.m().Show_SmallBanner1();
    a.m().ShowMediumBanner(game::saveADPos::TopRight);
    a.t->device().setString("AdPosition", c.position);
    // A slot that is not on screen must be left alone: its key is still 1 after the ad closes,
    // while the two shown ones go from 5 to 3 and back.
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

// An ad counts as available for four hours from its load: a return from the background a second inside them
// shows it, a second past them does not.
TEST(AppOpenAd, AReturnFromTheBackgroundShowsAnAdUpToFourHoursOld) {
  struct Case {
    double age;
    bool shown;
  };
  for (const Case& c : {Case{14399, true}, Case{14401, false}}) {
    SCOPED_TRACE(c.age);
    AdsWorld a;
    a.seconds(2);
    // The age counts from the load and not from the world's start, so the load time is read from
    // the trace. It stays at -1 if no load was traced, which the assertion below catches.
    double loadedAt = -1;
    for (const std::string& line : a.t.sink.lines) {
      auto j = nlohmann::json::parse(line);
      if (j["type"] == "ad" && j.value("format", "") == "app-open" && j["action"] == "loaded")
        loadedAt = j["t"].get<double>();
    }
    ASSERT_GE(loadedAt, 0);
    a.t->setPaused(true);
    while (a.t->clock().realTime < loadedAt + c.age) a.t->passRealTime(1.0f / 60);
    // Drops what was traced up to now, so a show found afterwards comes from the return itself.
    // The loop above advances by a sixtieth of a second, which keeps its overshoot well inside the
    // one-second margin of both ages.
    a.take();
    a.t->setPaused(false);
    a.frames(2);
    const Lines shows = AdsWorld::only(a.take(), {"ad:app-open high show"});
    EXPECT_EQ(shows.size(), c.shown ? 1u : 0u);
  }
}

// Adding a manager makes it the registered one at once. Destroying it must bring back the first,
// which is still alive, and not leave the registry empty or pointing at the destroyed one.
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
