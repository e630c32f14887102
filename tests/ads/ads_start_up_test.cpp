// The ad manager's start-up over the simulated networks: where the primary network's answer lands, a second
// manager, and which records test mode picks.
#include "ads/ads_start_up.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/ads_world.h"
#include "support/threads.h"

namespace {

using ads_test::AdsWorld;
using game::AdsLoadingStatus;
using Lines = std::vector<std::string>;

TEST(AdsManagerThreads, NetworkCallbacksComeFromTheNetworkThreadAndStateChangesWaitForTheMainOne) {
  SKIP_WITHOUT_THREADS();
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

}  // namespace
