// The secondary network calls its listener on its own thread: the lines are written there, but the format's
// status and network flags change only on the main thread, at the next frame. One row per callback.
#include "ads/secondary_listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "ads/ads_world.h"
#include "support/threads.h"

namespace {

using ads_test::AdsWorld;
using game::SecondaryError;
using game::SecondaryListener;
using game::ShowCompletion;

const std::string INTERSTITIAL = "coolfix-sec-interstitial", REWARDED = "coolfix-sec-rewarded";

// What the callbacks change: each format's status and which network serves it.
std::string state(AdsWorld& a) {
  auto& st = a.statics();
  auto& s = a.status();
  return "iAd " + std::to_string(static_cast<int>(s.iAdStatus)) + (st.UnityAds ? " secondary" : " primary") +
         ", rAd " + std::to_string(static_cast<int>(s.rAdStatus)) +
         (st.UnityRewarded ? " secondary" : " primary");
}

TEST(SecondaryListener, EachCallbackChangesNothingOnTheNetworkThreadAndItsChangeLandsAtTheNextFrame) {
  SKIP_WITHOUT_THREADS();
  struct Case {
    const char* name;
    bool startOnSecondary;  // the formats moved there, as a failed open leaves them
    std::function<void(SecondaryListener&)> call;
  };
  const Case cases[] = {
      {"interstitial loaded", false, [](SecondaryListener& l) { l.OnSecondaryAdLoaded(INTERSTITIAL); }},
      {"rewarded loaded", false, [](SecondaryListener& l) { l.OnSecondaryAdLoaded(REWARDED); }},
      {"interstitial failed to load", true,
       [](SecondaryListener& l) {
         l.OnSecondaryAdFailedToLoad(INTERSTITIAL, SecondaryError::NoFill, "none");
       }},
      {"rewarded failed to load", false,
       [](SecondaryListener& l) { l.OnSecondaryAdFailedToLoad(REWARDED, SecondaryError::NoFill, "none"); }},
      {"interstitial show failed", true,
       [](SecondaryListener& l) { l.OnSecondaryShowFailure(INTERSTITIAL, SecondaryError::NotReady, "no"); }},
      {"rewarded show failed", true,
       [](SecondaryListener& l) { l.OnSecondaryShowFailure(REWARDED, SecondaryError::NotReady, "no"); }},
      {"interstitial show complete", true,
       [](SecondaryListener& l) { l.OnSecondaryShowComplete(INTERSTITIAL, ShowCompletion::Skipped); }},
      {"rewarded show complete", true,
       [](SecondaryListener& l) { l.OnSecondaryShowComplete(REWARDED, ShowCompletion::Completed); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld a("none");
    a.seconds(1);
    if (c.startOnSecondary) {
      a.statics().Interstitial_HighEcpm = a.statics().RewardVideo_High_Ecpm = false;
      a.statics().UnityAds = a.statics().UnityRewarded = true;
    }
    SecondaryListener listener(*a.t, a.m().ref(), {{INTERSTITIAL, nullptr}, {REWARDED, "Ad_Failed"}});
    const std::string before = state(a);
    std::string probed;
    std::thread network([&] {
      c.call(listener);
      probed = state(a);
    });
    network.join();
    EXPECT_EQ(probed, before) << "changed on the network thread";
    a.frames(1);
    EXPECT_NE(state(a), before) << "no change at the next frame";
  }
}

}  // namespace
