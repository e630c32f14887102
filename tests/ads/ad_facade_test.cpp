/*
 * Checks the static ad calls of `OrvAdHandler` against fake managers that write each call to a log
 * as "Object.Method". Each test builds its own `TestWorld`, loads a small scene from JSON and
 * compares the whole log, so both the order of calls and the object that answered are checked. The
 * later tests cover the shared `AdHandler` parts, the position names and the reading of the ad
 * unit ids, the last of these without a world.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ad_position.h"
#include "ads/admob_id.h"
#include "ads/ads_registry.h"
#include "ads/orv_ad_handler.h"
#include "common/game_state.h"
#include "support/fake_ad_manager.h"
#include "support/test_world.h"

namespace {

using fake_ads::CallLog;
using fake_ads::FakeAdsManager;
using fake_ads::FakeAppOpen;
using fake_ads::fakes;
using testing_support::TestWorld;

const char* SCENE_WITH_MANAGER = R"({"name": "Ads", "objects": [
  {"name": "Main Camera", "camera": {}},
  {"name": "AdsManager", "scripts": [{"type": "FakeAdsManager"}]}]})";

// The same camera with no manager, for the cases where a call has nobody to go to.
const char* SCENE_WITHOUT = R"({"name": "Plain", "objects": [{"name": "Main Camera", "camera": {}}]})";

// Returned by reference to the log itself. The tests don't clear it, so an expected list holds
// everything since the world was made.
std::vector<std::string>& calls(TestWorld& t) {
  return t->service<CallLog>().calls;
}

using Op = void (*)(engine::World&);

struct Forward {
  const char* name;
  Op op;
  std::vector<std::string> expected;
};

// Read by two tests: with a manager each row must give its `expected` calls, without one no row
// may log a call. A new forwarding function added here is covered by both.
const std::vector<Forward>& forwards() {
  static const std::vector<Forward> table = {
      {"hideBanner", &game::OrvAdHandler::hideBanner, {"AdsManager.HideBothBanners"}},
      {"ShowInterstitial", &game::OrvAdHandler::ShowInterstitial, {"AdsManager.showWaitInterstitial"}},
      {"showBanner", &game::OrvAdHandler::showBanner, {"AdsManager.ShowBanner"}},
      {"showMREC", &game::OrvAdHandler::showMREC, {"AdsManager.ShowMediumBanner", "AdsManager.HideBanner2"}},
      {"hideMREC",
       &game::OrvAdHandler::hideMREC,
       {"AdsManager.HideMediumBannerEvent", "AdsManager.Show_SmallBanner2"}},
  };
  return table;
}

TEST(AdFacade, ForwardsToTheAdManagerInItsOrder) {
  for (const auto& f : forwards()) {
    // A fresh world per row keeps the calls of one row out of the next row's log.
    TestWorld t(fakes);
    ASSERT_TRUE(t.loadJson(SCENE_WITH_MANAGER));
    f.op(*t);
    EXPECT_EQ(calls(t), f.expected) << f.name;
  }
}

TEST(AdFacade, DoesNothingWithoutAnAdManager) {
  TestWorld t(fakes);
  ASSERT_TRUE(t.loadJson(SCENE_WITHOUT));
  for (const auto& f : forwards()) f.op(*t);
  game::OrvAdHandler::ShowOpenAd(*t);
  game::OrvAdHandler::init(*t, true);
  // Frames run before the checks, so that work put off to a later frame would show up too.
  t.frames(2);
  EXPECT_TRUE(calls(t).empty());
  EXPECT_EQ(t.sink.count({"\"level\":\"error\""}), 0);
}

// The first `init` decides alone. In the third row ads are off at the first call, which sets
// `firstTimeCheck` without a banner; ads are on at the second, yet the log stays empty because the
// flag is already set.
TEST(AdFacade, InitActsOncePerRun) {
  struct Case {
    const char* name;
    int removeAdsAtFirst, removeAdsAtSecond;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"ads on", 0, 0, {"AdsManager.ShowBanner"}},
      {"ads on, then off: the second call still does nothing", 0, 1, {"AdsManager.ShowBanner"}},
      {"ads off: the flag is used up without a banner", 1, 0, {}},
  };
  for (const auto& c : cases) {
    TestWorld t(fakes);
    ASSERT_TRUE(t.loadJson(SCENE_WITH_MANAGER));
    t->device().setInt("RemoveAds", c.removeAdsAtFirst);
    game::OrvAdHandler::init(*t, false);
    EXPECT_TRUE(game::GameConstants::Instance(*t).firstTimeCheck) << c.name;
    t->device().setInt("RemoveAds", c.removeAdsAtSecond);
    // The second call passes true where the first passed false, so the changed argument doesn't
    // reopen the check either.
    game::OrvAdHandler::init(*t, true);
    EXPECT_EQ(calls(t), c.expected) << c.name;
  }
}

// The once is spent even when there was no manager to show a banner, and it stays spent across the
// scene load: the second `init` finds a manager and still logs nothing.
TEST(AdFacade, InitWithoutAnAdManagerStillUsesUpItsOnce) {
  TestWorld t(fakes);
  ASSERT_TRUE(t.loadJson(SCENE_WITHOUT));
  game::OrvAdHandler::init(*t, true);
  ASSERT_TRUE(t.loadJson(SCENE_WITH_MANAGER));
  game::OrvAdHandler::init(*t, true);
  EXPECT_TRUE(calls(t).empty());
}

// The search passes over the inactive "Asleep" and takes "First" ahead of "Second".
TEST(AdFacade, TheManagerFoundInTheSceneIsRegisteredAndOutlivesSceneLoads) {
  TestWorld t(fakes);
  ASSERT_TRUE(t.loadJson(R"({"name": "Splash", "objects": [
    {"name": "Asleep", "active": false, "scripts": [{"type": "FakeAdsManager"}]},
    {"name": "First", "scripts": [{"type": "FakeAdsManager"}]},
    {"name": "Second", "scripts": [{"type": "FakeAdsManager"}]}]})"));
  game::OrvAdHandler::showBanner(*t);
  // A later scene with a manager of its own: the registered one still answers.
  ASSERT_TRUE(t.loadJson(R"({"name": "Later", "objects": [
    {"name": "Newcomer", "scripts": [{"type": "FakeAdsManager"}]}]})"));
  game::OrvAdHandler::showBanner(*t);
  EXPECT_EQ(calls(t), (std::vector<std::string>{"First.ShowBanner", "First.ShowBanner"}));
  ASSERT_NE(t->objects().find("First"), nullptr);
  EXPECT_TRUE(t->objects().find("First")->persistent);
  // Only the manager that was picked is made persistent; "Second" goes with its scene.
  EXPECT_EQ(t->objects().findAny("Second"), nullptr);
}

// Three calls leave two entries. The middle one comes after the manager was destroyed and before
// another scene brings one, so it reaches nobody; the third finds "Replacement" by a new search.
TEST(AdFacade, ARegisteredManagerThatIsGoneGivesWayToTheScenesOne) {
  TestWorld t(fakes);
  ASSERT_TRUE(t.loadJson(SCENE_WITH_MANAGER));
  game::OrvAdHandler::showBanner(*t);
  t->destroy(t->objects().find("AdsManager")->id);
  // A frame passes after the destroy, so the next call meets a world from which the manager is
  // gone.
  t.frames(1);
  game::OrvAdHandler::showBanner(*t);
  ASSERT_TRUE(t.loadJson(R"({"name": "Later", "objects": [
    {"name": "Replacement", "scripts": [{"type": "FakeAdsManager"}]}]})"));
  game::OrvAdHandler::showBanner(*t);
  EXPECT_EQ(calls(t), (std::vector<std::string>{"AdsManager.ShowBanner", "Replacement.ShowBanner"}));
}

TEST(AdFacade, ShowOpenAdGoesToTheLastRegisteredAppOpenManagerOnly) {
  TestWorld t(fakes);
  ASSERT_TRUE(t.loadJson(R"({"name": "Splash", "objects": [
    {"name": "AdsManager", "scripts": [{"type": "FakeAdsManager"}]},
    {"name": "OpenAdA", "scripts": [{"type": "FakeAppOpen"}]},
    {"name": "OpenAdB", "scripts": [{"type": "FakeAppOpen"}]}]})"));
  // Present in the scene but not yet woken: nothing to show with.
  game::OrvAdHandler::ShowOpenAd(*t);
  EXPECT_TRUE(calls(t).empty());
  // Unlike the ad manager, an app-open manager is not searched for in the scene: it has to be
  // registered, and a later registration replaces the earlier, so "OpenAdB" answers.
  game::AdsRegistry::registerAppOpenManager(*t, *t->objects().find("OpenAdA")->get<FakeAppOpen>());
  game::AdsRegistry::registerAppOpenManager(*t, *t->objects().find("OpenAdB")->get<FakeAppOpen>());
  game::OrvAdHandler::ShowOpenAd(*t);
  EXPECT_EQ(calls(t), (std::vector<std::string>{"OpenAdB.ShowAppOpenAd"}));
}

// The two formats take turns by request: video, interstitial, video for the three calls here, then
// interstitial for the fourth, which comes through the step.
TEST(AdHandler, RewardedFormatsAlternateAndPayOutThroughGiveReward) {
  TestWorld t(fakes);
  ASSERT_TRUE(t.loadJson(SCENE_WITH_MANAGER));
  auto* m = t->objects().find("AdsManager")->get<FakeAdsManager>();
  int paid = 0;
  for (int i = 0; i < 3; ++i) m->ShowRewardedAdsBoth([&] { ++paid; });
  EXPECT_EQ(calls(t),
            (std::vector<std::string>{"AdsManager.ShowRewardedVideo", "AdsManager.ShowRewardedInterstitialAd",
                                      "AdsManager.ShowRewardedVideo"}));
  // `payOut` is not yet set, so the fake logs the requests without running the reward callbacks.
  EXPECT_EQ(paid, 0);

  m->payOut = true;
  // The step brings its own reward callback, so the payout shows as the "RewardGiven" log line and
  // not in `paid`.
  ASSERT_TRUE(m->runStep("ShowRewardVideo"));
  EXPECT_EQ(calls(t).back(), "AdsManager.ShowRewardedInterstitialAd");
  EXPECT_EQ(t.sink.count({"\"type\":\"log\"", "\"level\":\"info\"", "\"text\":\"RewardGiven\""}), 1);
}

// Changing the status in one world must not show in another that lives at the same time.
TEST(AdHandler, StatusesStartNotLoadedAndBelongToTheRun) {
  TestWorld a, b;
  game::AdHandler::statuses(*a).iAdStatus = game::AdsLoadingStatus::Loading;
  EXPECT_EQ(game::AdHandler::statuses(*b).iAdStatus, game::AdsLoadingStatus::NotLoaded);
}

TEST(AdPosition, NamesRoundTripAndOnlyExactNamesArePositions) {
  // The seven positions are numbered 0 to 6; a new one needs this bound raised to be covered.
  for (int i = 0; i <= 6; ++i) {
    auto p = static_cast<game::saveADPos>(i);
    EXPECT_EQ(game::positionFromName(game::positionName(p)), p);
  }
  EXPECT_EQ(game::positionName(game::saveADPos::BottomLeft), "BottomLeft");
  // The texts differ from a valid name by being empty, in case, by a space or as a word. "6" is
  // the number of a valid position, but a number is not a name.
  for (const char* bad : {"", "bottomleft", "Bottom Left", "Centre", "6"})
    EXPECT_FALSE(game::positionFromName(bad).has_value()) << bad;
}

}  // namespace

namespace {

TEST(ADMobID, ReadsEachOfItsTwelveFieldsFromItsOwnRecordOnly) {
  nlohmann::json fields = nlohmann::json::object();
  const char* names[] = {"UnityId",
                         "UnityInterstitialID",
                         "UnityRewardedVideoID",
                         "IntersitialID",
                         "smallBannerMediumID1",
                         "smallBannerLowID1",
                         "smallBannerMediumID2",
                         "smallBannerLowID2",
                         "MRECMediumID",
                         "MRECLowID",
                         "RewardedVideoID",
                         "RewardedIntID"};
  for (const char* n : names) {
    // Each value carries its record and field name, so a field read from the wrong key or the
    // other record shows up as a wrong text.
    fields[std::string("TestAdmob_ID.") + n] = std::string("test-") + n;
    fields[std::string("AndroidAdmob_ID.") + n] = std::string("live-") + n;
  }
  // A number where a string belongs: the field must stay empty and be reported, while the other
  // eleven are still read.
  fields["TestAdmob_ID.MRECLowID"] = 42;
  const std::string path = "/objects/0/scripts/0";
  // The reader takes an object resolver, but the ids here are plain strings, so an empty id will
  // do.
  const std::function<engine::ObjectId(const std::string&)> resolve = [](const std::string&) {
    return engine::ObjectId{};
  };
  engine::FieldReader reader(fields, path, resolve);
  game::ADMobID id = game::ADMobID::read(reader, "TestAdmob_ID");
  // Must keep the order of `names`, since the loop below compares the two by index.
  const std::string got[] = {id.UnityId,
                             id.UnityInterstitialID,
                             id.UnityRewardedVideoID,
                             id.IntersitialID,
                             id.smallBannerMediumID1,
                             id.smallBannerLowID1,
                             id.smallBannerMediumID2,
                             id.smallBannerLowID2,
                             id.MRECMediumID,
                             id.MRECLowID,
                             id.RewardedVideoID,
                             id.RewardedIntID};
  for (size_t i = 0; i < std::size(names); ++i) {
    if (std::string(names[i]) == "MRECLowID")
      EXPECT_EQ(got[i], "") << names[i];
    else
      EXPECT_EQ(got[i], std::string("test-") + names[i]) << names[i];
  }
  // Exactly one error, so neither the eleven good fields nor the unread Android record adds
  // another.
  ASSERT_EQ(reader.errors().size(), 1u);
  EXPECT_NE(reader.errors()[0].find("TestAdmob_ID.MRECLowID"), std::string::npos);
}

}  // namespace
