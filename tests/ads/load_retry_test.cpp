// A full-screen format whose load fails asks again on its own: after 2, 4, 8 … 64 s, each wait between half
// and the whole of its step, started over by a fill; never while the device is offline, and at once when the
// network returns. One case row per format where they all behave alike.
#include "ads/load_retry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ads_world.h"

namespace {

using ads_test::AdsWorld;
using game::AdFormat;
using game::AdTier;
using game::Outcome;

struct Format {
  const char* name;  // in the trace's ad lines
  AdFormat format;
  void (game::AdsManager::*load)();
};

const Format FORMATS[] = {
    {"interstitial", AdFormat::Interstitial, &game::AdsManager::LoadInterstitialAd},
    {"rewarded", AdFormat::Rewarded, &game::AdsManager::LoadRewardedVideo},
    {"rewarded-interstitial", AdFormat::RewardedInterstitial, &game::AdsManager::LoadRewardedInterstitial},
};

// The real times of the format's primary-network steps named `action`, in order.
std::vector<double> times(AdsWorld& a, const Format& f, const std::string& action) {
  std::vector<double> out;
  for (const std::string& line : a.t.sink.lines) {
    auto j = nlohmann::json::parse(line);
    if (j["type"] == "ad" && j.value("format", "") == f.name && j.value("tier", "") == "high" &&
        j["action"] == action)
      out.push_back(j["t"].get<double>());
  }
  return out;
}

// Each wait between a failure and the next request, as the steps double from 2 s up to 64 s.
void expectBackoff(const std::vector<double>& failed, const std::vector<double>& loads, size_t firstLoad) {
  double step = game::LoadRetry::FIRST_STEP;
  for (size_t i = 0; i + 1 + firstLoad < loads.size() && i < failed.size(); ++i) {
    const double wait = loads[i + 1 + firstLoad] - failed[i];
    EXPECT_GE(wait, step / 2 - 0.02) << "retry " << i + 1;
    EXPECT_LE(wait, step + 0.02) << "retry " << i + 1;
    step = std::min(step * 2, game::LoadRetry::LAST_STEP);
  }
}

TEST(LoadRetry, AFailedLoadIsAskedAgainAfterDoublingStepsUpToAMinute) {
  for (const Format& f : FORMATS) {
    SCOPED_TRACE(f.name);
    AdsWorld a;
    a.config().row(f.format, AdTier::High).outcome = Outcome::NoFill;
    a.seconds(400);
    const auto loads = times(a, f, "load"), failed = times(a, f, "load-failed");
    // 2+4+…+64 is 126 s at the most: the capped steps come after, each at most 64 s.
    ASSERT_GE(loads.size(), 9u);
    EXPECT_GE(failed.size() + 1, loads.size());
    expectBackoff(failed, loads, 0);
    // Each try says so, as the first did.
    const auto lines = a.take();
    const std::string request = std::string("ad:") + f.name + " high load";
    EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), request)), loads.size());
  }
}

TEST(LoadRetry, AFillStartsTheStepsOver) {
  AdsWorld a;
  const Format& f = FORMATS[1];
  a.config().row(f.format, AdTier::High).outcome = Outcome::NoFill;
  a.seconds(40);  // the steps have grown to 16 s and more
  a.config().row(f.format, AdTier::High).outcome = Outcome::Fill;
  a.seconds(70);
  ASSERT_TRUE(a.m().IsRewardedAdReady());
  a.m().ShowRewardedVideo({}, {});
  a.seconds(5.2);
  ASSERT_TRUE(a.t->objects().find("AdClose"));
  a.config().row(f.format, AdTier::High).outcome = Outcome::NoFill;
  a.tap("AdClose");
  a.seconds(4);
  const auto loads = times(a, f, "load"), failed = times(a, f, "load-failed");
  ASSERT_GE(loads.size(), 2u);
  // The close asked again and failed; the retry came after the first step, not the sixth.
  const double wait = loads.back() - failed.back();
  EXPECT_LT(failed.back(), loads.back());
  EXPECT_GE(wait, game::LoadRetry::FIRST_STEP / 2 - 0.02);
  EXPECT_LE(wait, game::LoadRetry::FIRST_STEP + 0.02);
}

TEST(LoadRetry, AShowWithNothingLoadedAsksAtOnceUnlessARetryWaits) {
  const Format& f = FORMATS[1];
  {
    SCOPED_TRACE("a retry waits");
    AdsWorld a;
    a.config().row(f.format, AdTier::High).outcome = Outcome::NoFill;
    a.seconds(2.05);  // the first load has just failed
    ASSERT_EQ(times(a, f, "load-failed").size(), 1u);
    a.m().ShowRewardedVideo({}, {});
    a.frames(2);
    EXPECT_EQ(times(a, f, "load").size(), 1u);
  }
  {
    // Back from the secondary network, whose show failed, with nothing loaded and nothing waiting.
    SCOPED_TRACE("nothing waits");
    AdsWorld a;
    a.config().row(f.format, AdTier::High).outcome = Outcome::OpenFail;
    a.config().row(f.format, AdTier::Secondary).outcome = Outcome::Error;
    a.seconds(7);
    a.m().ShowRewardedVideo({}, {});
    a.seconds(1.2);
    a.m().ShowRewardedVideo({}, {});
    a.seconds(0.2);
    ASSERT_EQ(a.statics().RewardVideo_High_Ecpm, true);
    const size_t before = times(a, f, "load").size();
    a.m().ShowRewardedVideo({}, {});
    a.frames(1);
    EXPECT_EQ(times(a, f, "load").size(), before + 1);
  }
}

TEST(LoadRetry, NoRetryGoesOutOfflineAndTheFirstGoesAsTheNetworkReturns) {
  for (const Format& f : FORMATS) {
    SCOPED_TRACE(f.name);
    AdsWorld a;
    a.config().row(f.format, AdTier::High).outcome = Outcome::Error;
    a.seconds(7);
    const size_t tries = times(a, f, "load").size();
    ASSERT_GE(tries, 1u);
    a.t->device().flags().reachability = engine::Reachability::None;
    a.seconds(200);
    EXPECT_EQ(times(a, f, "load").size(), tries);
    a.config().row(f.format, AdTier::High).outcome = Outcome::Fill;
    a.t->device().flags().reachability = engine::Reachability::Wifi;
    a.frames(2);
    EXPECT_EQ(times(a, f, "load").size(), tries + 1);
    a.seconds(2);
    EXPECT_EQ(times(a, f, "loaded").size(), 1u);
  }
}

// The waits draw from a stream of their own: the run's shared stream is where it would be without them.
TEST(LoadRetry, RetriesLeaveTheRunsOwnRandomDrawsWhereTheyWere) {
  AdsWorld failing("none"), filling("fill");
  failing.seconds(120);
  filling.seconds(120);
  ASSERT_GT(times(failing, FORMATS[2], "load").size(), 3u);
  EXPECT_EQ(failing.t->random().range(0, 1), filling.t->random().range(0, 1));
}

}  // namespace
