// The three full-screen formats through the ad manager over the simulated networks, one case row per format:
// the lines, events and ad steps of each path, the status and the network they leave the format with, and
// who is paid, when and on which thread.
#include "ads/full_screen_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "ads/ads_world.h"

namespace {

using ads_test::AdsWorld;
using game::AdFormat;
using game::AdsLoadingStatus;
using game::AdsManager;
using game::AdTier;
using game::Outcome;
using game::ShowCompletion;
using Lines = std::vector<std::string>;
using L = AdsLoadingStatus;
using Action = std::function<void()>;

// How the game asks for a format, and where the format stands.
struct Format {
  const char* name;   // in the trace's ad lines
  const char* title;  // in the format's own lines, "<title> ad ..."
  const char* tag;    // in its analytics events, "Admob_<tag>_..."
  AdFormat format;
  AdsLoadingStatus game::AdStatuses::*status;
  bool (AdsManager::*ready)();
  void (AdsManager::*load)();
  // The game's show with its success and fail actions; the interstitial takes none and finds those an earlier
  // rewarded show left.
  void (*show)(AdsManager& m, Action success, Action fail);
  // The show with a reward delegate; the interstitial finds the one an earlier rewarded show left.
  void (*showPaying)(AdsManager& m, Action reward);
  const char* placement;  // on the secondary network; null: the primary one alone serves it
  // Which network serves it now: exactly one of the pair is set.
  bool game::AdsManagerStatics::*primary;
  bool game::AdsManagerStatics::*secondary;
};

const Format INTERSTITIAL{
    "interstitial",
    "Interstitial",
    "iAd",
    AdFormat::Interstitial,
    &game::AdStatuses::iAdStatus,
    &AdsManager::IsInterstitialAdReady,
    &AdsManager::LoadInterstitialAd,
    [](AdsManager& m, Action success, Action fail) {
      m.successAction = std::move(success);
      m.failAction = std::move(fail);
      m.ShowInterstitialAd();
    },
    [](AdsManager& m, Action reward) {
      game::AdsManagerStatics::Instance(m.world()).NotifyReward = std::move(reward);
      m.ShowInterstitialAd();
    },
    "coolfix-sec-interstitial",
    &game::AdsManagerStatics::Interstitial_HighEcpm,
    &game::AdsManagerStatics::UnityAds,
};

const Format REWARDED_VIDEO{
    "rewarded",
    "Rewarded",
    "rAd",
    AdFormat::Rewarded,
    &game::AdStatuses::rAdStatus,
    &AdsManager::IsRewardedAdReady,
    &AdsManager::LoadRewardedVideo,
    [](AdsManager& m, Action success, Action fail) {
      m.ShowRewardedVideo(std::move(success), std::move(fail));
    },
    [](AdsManager& m, Action reward) { m.ShowRewardedVideo(std::move(reward)); },
    "coolfix-sec-rewarded",
    &game::AdsManagerStatics::RewardVideo_High_Ecpm,
    &game::AdsManagerStatics::UnityRewarded,
};

const Format REWARDED_INTERSTITIAL{
    "rewarded-interstitial",
    "Rewarded interstitial",
    "riAd",
    AdFormat::RewardedInterstitial,
    &game::AdStatuses::riAdStatus,
    &AdsManager::IsRewardedInterstitialAdReady,
    &AdsManager::LoadRewardedInterstitial,
    [](AdsManager& m, Action success, Action fail) {
      m.ShowRewardedInterstitial(std::move(success), std::move(fail));
    },
    [](AdsManager& m, Action reward) { m.ShowRewardedInterstitialAd(std::move(reward)); },
    nullptr,
    nullptr,
    nullptr,
};

const char* WAIT_OVERLAY = R"({"name": "AdWaitOverlay"})";
const std::string OPEN_ERROR = "Code: 4, Message: The ad could not be shown., Domain: coolfix.ads";
const std::string LOAD_ERROR = "Code: 2, Message: Network error., Domain: coolfix.ads";

bool ready(AdsWorld& a, const Format& f) {
  return (a.m().*f.ready)();
}

AdsLoadingStatus status(AdsWorld& a, const Format& f) {
  return a.status().*f.status;
}

enum class Network { Primary, Secondary, Both, Neither };

// A format the primary network alone serves has no flags: it is always there.
Network serving(AdsWorld& a, const Format& f) {
  if (!f.primary) return Network::Primary;
  bool primary = a.statics().*f.primary, secondary = a.statics().*f.secondary;
  if (primary != secondary) return primary ? Network::Primary : Network::Secondary;
  return primary ? Network::Both : Network::Neither;
}

bool waitOverlayUp(AdsWorld& a) {
  return a.t->objects().findAny("AdWaitOverlay")->activeSelf;
}

// The player closes the ad on screen.
void closeAd(AdsWorld& a) {
  ASSERT_TRUE(a.t->objects().find("AdClose")) << "no ad on screen";
  a.tap("AdClose");
}

// A game action that writes its line; the game's actions run on the main thread only.
Action says(AdsWorld& a, const char* line) {
  engine::World* w = &*a.t;
  std::thread::id main = std::this_thread::get_id();
  return [w, line, main] {
    EXPECT_EQ(std::this_thread::get_id(), main) << line << " ran on another thread";
    w->log().line(line, "info");
  };
}

// An expected story where "sent:NAME" stands for the analytics event NAME and the diagnostic line before it.
Lines expand(const Lines& story) {
  Lines out;
  for (const std::string& s : story) {
    if (s.rfind("sent:", 0) != 0) {
      out.push_back(s);
      continue;
    }
    out.push_back("log:ZU >> " + s.substr(5));
    out.push_back("event:" + s.substr(5));
  }
  return out;
}

// The events, the lines and the format's own ad steps since the last look.
Lines story(AdsWorld& a, const Format& f) {
  return AdsWorld::only(a.take(), {"event:", "log:", std::string("ad:") + f.name + " "});
}

// On the primary network, from the show to the next load: the format's lines and events, when the success
// action runs among them, and what the game reads while the ad is on screen.
TEST(FullScreenFormat, AShownAdTellsEachStepPaysAsItsFormatDoesAndLoadsAgainOnceClosed) {
  struct Case {
    const Format& f;
    bool readyOnScreen;  // the rewarded interstitial is ready by its loaded flag, which only a close clears
    AdsLoadingStatus statusOnScreen;
    bool takesWaitOverlayDown;
    Lines story;
  };
  const Case cases[] = {
      {INTERSTITIAL,
       false,
       L::Loaded,
       true,
       {"sent:Admob_iAd_WillDisplay_H_Ecpm", "ad:interstitial high show", "ad:interstitial high opened",
        "sent:Interstitial ad full screen content opened.", "ad:interstitial high impression",
        "sent:Interstitial ad recorded an impression.", "sent:Interstitial ad paid 2400 USD.",
        "sent:Admob_iAd_Displayed_H_Ecpm", "sent:Admob_iAd_Loaded_H_Ecpm", "ad:interstitial high closed",
        "sent:Interstitial ad full screen content closed.", "sent:Admob_iAd_Closed_H_Ecpm",
        "ad:interstitial high destroy", "sent:Admob_iAd_LoadRequest_H_Ecpm", "ad:interstitial high load"}},
      {REWARDED_VIDEO,
       false,
       L::Loaded,
       false,
       {"sent:Admob_rAd_ShowCall_H_Ecpm", "sent:Admob_rAd_WillDisplay_H_Ecpm", "ad:rewarded high show",
        "ad:rewarded high opened", "log:Rewarded ad full screen content opened.",
        "ad:rewarded high impression", "log:Rewarded ad recorded an impression.", "log:success",
        "sent:Admob_rAd_Displayed_H_Ecpm", "sent:Admob_rAd_Loaded_H_Ecpm", "ad:rewarded high reward",
        "log:Rewarded ad granted a reward: 10 coins", "ad:rewarded high closed",
        "log:Rewarded ad full screen content closed.", "log:ZU >> Admob:rad:Closed_H_Ecpm",
        "sent:Admob_rAd_Closed_H_Ecpm", "sent:Admob_rAd_LoadRequest_H_Ecpm", "ad:rewarded high load"}},
      {REWARDED_INTERSTITIAL,
       true,
       L::NotLoaded,
       false,
       {"sent:Admob_riAd_ShowCall_H_Ecpm", "ad:rewarded-interstitial high show",
        "ad:rewarded-interstitial high opened", "log:Rewarded interstitial ad has presented.",
        "ad:rewarded-interstitial high impression", "log:Rewarded interstitial ad recorded an impression.",
        "sent:Admob_riAd_Displayed_H_Ecpm", "ad:rewarded-interstitial high reward", "log:success",
        "ad:rewarded-interstitial high closed", "log:Rewarded interstitial ad has dismissed presentation.",
        "sent:Admob_riAd_Closed_H_Ecpm", "sent:Admob_riAd_LoadRequest_H_Ecpm",
        "ad:rewarded-interstitial high load"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f.name);
    AdsWorld a("fill", {}, WAIT_OVERLAY);
    a.seconds(7);
    ASSERT_TRUE(ready(a, c.f));
    a.take();
    c.f.show(a.m(), says(a, "success"), says(a, "fail"));
    a.frames(2);
    EXPECT_EQ(ready(a, c.f), c.readyOnScreen);
    EXPECT_EQ(status(a, c.f), c.statusOnScreen);
    EXPECT_EQ(waitOverlayUp(a), !c.takesWaitOverlayDown);
    a.seconds(5.2);
    closeAd(a);
    a.frames(2);
    EXPECT_EQ(story(a, c.f), expand(c.story));
    EXPECT_FALSE(ready(a, c.f));
    EXPECT_EQ(status(a, c.f), L::Loading);
    EXPECT_EQ(serving(a, c.f), Network::Primary);
  }
}

// The primary ad fails to open while the secondary network fails too: the format moves there and loads (a
// paying format calls the fail action), hears that load's answer or not, and its next show asks the network
// that serves it now.
TEST(FullScreenFormat, AnAdThatFailsToOpenMovesToTheSecondaryNetworkAndTheNextShowAsksThere) {
  struct Step {
    Lines story;
    AdsLoadingStatus status;
    Network network;
  };
  struct Case {
    const Format& f;
    Step failed, answered, again;
  };
  const Case cases[] = {
      {INTERSTITIAL,
       {{"sent:Admob_iAd_WillDisplay_H_Ecpm", "ad:interstitial high show", "ad:interstitial high open-failed",
         "sent:Interstitial ad failed to open full screen content with error : " + OPEN_ERROR,
         "sent:Admob_iAd_NoInventery_H_Ecpm", "sent:Load_Unity_Int", "ad:interstitial secondary load"},
        L::NoInventory,
        Network::Secondary},
       // A failed load there leaves nothing to show: back to the primary network, which tries again later.
       {{"ad:interstitial secondary load-failed",
         "log:Error loading Ad Unit: coolfix-sec-interstitial - InternalError - The request failed."},
        L::NotLoaded,
        Network::Primary},
       // No ad anywhere yet: the show asks no network, and the retry already on its way is left to come.
       {{}, L::NotLoaded, Network::Primary}},
      {REWARDED_VIDEO,
       {{"sent:Admob_rAd_ShowCall_H_Ecpm", "sent:Admob_rAd_WillDisplay_H_Ecpm", "ad:rewarded high show",
         "ad:rewarded high open-failed",
         "log:Rewarded ad failed to open full screen content with error : " + OPEN_ERROR,
         "sent:Admob_rAd_NoInventery_H_Ecpm", "ad:rewarded secondary load", "log:fail"},
        L::NoInventory,
        Network::Secondary},
       // Its own load there is not listened to.
       {{"ad:rewarded secondary load-failed"}, L::NoInventory, Network::Secondary},
       {{"ad:rewarded secondary show", "ad:rewarded secondary show-failed",
         "log:Error showing Ad Unit coolfix-sec-rewarded: NotReady - The placement has no ad loaded."},
        L::Loaded,
        Network::Primary}},
      // With no other network, the spent ad is dropped and a new one loaded; the next show tries that one.
      {REWARDED_INTERSTITIAL,
       {{"sent:Admob_riAd_ShowCall_H_Ecpm", "ad:rewarded-interstitial high show",
         "ad:rewarded-interstitial high open-failed", "log:Admob:riad:FailedToShow:HCPM", "log:fail",
         "ad:rewarded-interstitial high destroy", "sent:Admob_riAd_LoadRequest_H_Ecpm",
         "ad:rewarded-interstitial high load"},
        L::Loading,
        Network::Primary},
       {{"ad:rewarded-interstitial high loaded",
         "log:Rewarded interstitial ad loaded with response : ResponseId: coolfix-7, Adapter: simulated, "
         "Unit: "
         "coolfix-rewardedint-h"},
        L::Loading,
        Network::Primary},
       {{"sent:Admob_riAd_ShowCall_H_Ecpm", "ad:rewarded-interstitial high show",
         "ad:rewarded-interstitial high open-failed", "log:Admob:riad:FailedToShow:HCPM", "log:fail",
         "ad:rewarded-interstitial high destroy", "sent:Admob_riAd_LoadRequest_H_Ecpm",
         "ad:rewarded-interstitial high load"},
        L::Loading,
        Network::Primary}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f.name);
    AdsWorld a;
    a.config().row(c.f.format, AdTier::High).outcome = Outcome::OpenFail;
    if (c.f.placement) a.config().row(c.f.format, AdTier::Secondary).outcome = Outcome::Error;
    a.seconds(7);
    a.take();
    auto expect = [&](const Step& s, const char* when) {
      EXPECT_EQ(story(a, c.f), expand(s.story)) << when;
      EXPECT_EQ(status(a, c.f), s.status) << when;
      EXPECT_EQ(serving(a, c.f), s.network) << when;
    };
    c.f.show(a.m(), says(a, "success"), says(a, "fail"));
    a.frames(2);
    expect(c.failed, "failed");
    a.seconds(1.6);
    expect(c.answered, "answered");
    c.f.show(a.m(), says(a, "success"), says(a, "fail"));
    a.frames(2);
    expect(c.again, "again");
  }
}

// A show on the secondary network, the format moved there by a failed open and loaded there: how it ends
// decides who is paid and which network serves the format next.
TEST(FullScreenFormat, ASecondaryShowPaysOnlyARewardedVideoWatchedToTheEnd) {
  enum class End { WatchedAndClosed, NetworkSaysSkipped };
  struct Case {
    const char* name;
    const Format& f;
    End end;
    bool takesWaitOverlayDown;
    Lines story;
    AdsLoadingStatus status;
    Network network;
  };
  const Case cases[] = {
      {"interstitial watched",
       INTERSTITIAL,
       End::WatchedAndClosed,
       true,
       {"sent:unity_interstitial_loaded", "ad:interstitial secondary show",
        "ad:interstitial secondary started", "ad:interstitial secondary complete", "log:Ad_completed",
        "sent:Admob_iAd_LoadRequest_H_Ecpm", "ad:interstitial high load"},
       L::Loading,
       Network::Primary},
      // It loads the placement again, and hears the answer: a failed one is taken as loaded.
      {"rewarded video watched",
       REWARDED_VIDEO,
       End::WatchedAndClosed,
       false,
       {"ad:rewarded secondary show", "ad:rewarded secondary started", "ad:rewarded secondary complete",
        "log:Unity Ads Rewarded Ad Completed", "log:reward", "log:Ad_completed", "ad:rewarded secondary load",
        "ad:rewarded secondary load-failed",
        "log:Error loading Ad Unit: coolfix-sec-rewarded - InternalError - The request failed.",
        "log:Ad_Failed"},
       L::Loaded,
       Network::Secondary},
      {"rewarded video skipped",
       REWARDED_VIDEO,
       End::NetworkSaysSkipped,
       false,
       {"ad:rewarded secondary show", "ad:rewarded secondary started"},
       L::NoInventory,
       Network::Secondary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld a("fill", {}, WAIT_OVERLAY);
    a.config().row(c.f.format, AdTier::High).outcome = Outcome::OpenFail;
    a.seconds(7);
    c.f.show(a.m(), {}, {});
    a.seconds(1.2);
    ASSERT_EQ(serving(a, c.f), Network::Secondary);
    a.config().row(c.f.format, AdTier::Secondary).outcome = Outcome::Error;
    a.take();
    c.f.showPaying(a.m(), says(a, "reward"));
    a.frames(2);
    EXPECT_EQ(waitOverlayUp(a), !c.takesWaitOverlayDown);
    if (c.end == End::WatchedAndClosed) {
      a.seconds(5.1);
      closeAd(a);
    } else {
      // As the secondary listener passes it on, on the main thread.
      a.m().OnSecondaryShowComplete(c.f.placement, ShowCompletion::Skipped);
    }
    a.frames(2);
    a.seconds(1.1);
    EXPECT_EQ(story(a, c.f), expand(c.story));
    EXPECT_EQ(status(a, c.f), c.status);
    EXPECT_EQ(serving(a, c.f), c.network);
  }
}

// The secondary network says it serves the format between the primary ad's show and its open: only the
// interstitial still ends the load as the ad opens and closes; neither is paid, reports the display or loads
// again.
TEST(FullScreenFormat, AnAdOpeningWhileTheSecondaryNetworkServesItsFormatEndsOnlyTheInterstitialsLoad) {
  struct Case {
    const Format& f;
    Lines opened;
    AdsLoadingStatus statusOpened;
    Lines closed;
    AdsLoadingStatus statusClosed;
  };
  const Case cases[] = {
      {INTERSTITIAL,
       {"sent:Admob_iAd_WillDisplay_H_Ecpm", "ad:interstitial high show", "ad:interstitial high opened",
        "sent:Interstitial ad full screen content opened.", "ad:interstitial high impression",
        "sent:Interstitial ad recorded an impression.", "sent:Interstitial ad paid 2400 USD."},
       L::NotLoaded,
       {"ad:interstitial high closed", "sent:Interstitial ad full screen content closed.",
        "sent:Admob_iAd_Closed_H_Ecpm"},
       L::NotLoaded},
      {REWARDED_VIDEO,
       {"sent:Admob_rAd_ShowCall_H_Ecpm", "sent:Admob_rAd_WillDisplay_H_Ecpm", "ad:rewarded high show",
        "ad:rewarded high opened", "log:Rewarded ad full screen content opened.",
        "ad:rewarded high impression", "log:Rewarded ad recorded an impression."},
       L::Loaded,
       {"ad:rewarded high reward", "log:Rewarded ad granted a reward: 10 coins", "ad:rewarded high closed",
        "log:Rewarded ad full screen content closed."},
       L::Loaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f.name);
    AdsWorld a;
    a.seconds(7);
    a.take();
    c.f.show(a.m(), says(a, "success"), says(a, "fail"));
    a.m().OnSecondaryAdLoaded(c.f.placement);
    a.frames(2);
    EXPECT_EQ(story(a, c.f), expand(c.opened));
    EXPECT_EQ(status(a, c.f), c.statusOpened);
    a.seconds(5.2);
    closeAd(a);
    a.frames(2);
    EXPECT_EQ(story(a, c.f), expand(c.closed));
    EXPECT_EQ(status(a, c.f), c.statusClosed);
    EXPECT_EQ(serving(a, c.f), Network::Secondary);
  }
}

// The rewarded formats are the player's choice: they load and show with ads removed; the interstitial does
// neither.
TEST(FullScreenFormat, WithAdsRemovedOnlyTheRewardedFormatsLoadAndShow) {
  struct Case {
    const Format& f;
    bool served;
  };
  for (const Case& c :
       {Case{INTERSTITIAL, false}, Case{REWARDED_VIDEO, true}, Case{REWARDED_INTERSTITIAL, true}}) {
    SCOPED_TRACE(c.f.name);
    std::string load = std::string("ad:") + c.f.name + " high load";
    std::string show = std::string("ad:") + c.f.name + " high show";
    AdsWorld removedFirst;
    removedFirst.t->device().setInt("RemoveAds", 1);
    removedFirst.seconds(7);
    EXPECT_EQ(ready(removedFirst, c.f), c.served);
    const auto firstLines = removedFirst.take();
    EXPECT_EQ(std::count(firstLines.begin(), firstLines.end(), load), c.served ? 1 : 0);

    AdsWorld removedOnceLoaded;
    removedOnceLoaded.seconds(7);
    ASSERT_TRUE(ready(removedOnceLoaded, c.f));
    removedOnceLoaded.t->device().setInt("RemoveAds", 1);
    removedOnceLoaded.take();
    c.f.show(removedOnceLoaded.m(), {}, {});
    removedOnceLoaded.frames(2);
    const auto laterLines = removedOnceLoaded.take();
    EXPECT_EQ(std::count(laterLines.begin(), laterLines.end(), show), c.served ? 1 : 0);
  }
}

// The primary load fails: the format writes the error and may load again, its status back to NotLoaded; with
// debug logs off, only its analytics events and the ad steps are left.
TEST(FullScreenFormat, AFailedLoadWritesTheErrorAndLeavesTheFormatFreeToLoad) {
  struct Case {
    const Format& f;
    float failedBy;  // seconds into the run, just after the first answer
    Lines story;     // debug logs on
  };
  const Case cases[] = {
      {INTERSTITIAL,
       6.7f,
       {"sent:Admob_iAd_LoadRequest_H_Ecpm", "ad:interstitial high load", "ad:interstitial high load-failed",
        "sent:Interstitial ad failed to load an ad with error : " + LOAD_ERROR}},
      {REWARDED_VIDEO,
       2.0f,
       {"sent:Admob_rAd_LoadRequest_H_Ecpm", "ad:rewarded high load", "ad:rewarded high load-failed",
        "log:Rewarded ad failed to load an ad with error : " + LOAD_ERROR}},
      {REWARDED_INTERSTITIAL,
       2.0f,
       {"sent:Admob_riAd_LoadRequest_H_Ecpm", "ad:rewarded-interstitial high load",
        "ad:rewarded-interstitial high load-failed",
        "log:Rewarded interstitial ad failed to load an ad with error : " + LOAD_ERROR}},
  };
  for (const Case& c : cases) {
    for (bool debugLogs : {true, false}) {
      SCOPED_TRACE(std::string(c.f.name) + (debugLogs ? ", debug logs on" : ", debug logs off"));
      AdsWorld a("fill", {{"DisableDebugLogs", !debugLogs}});
      a.config().row(c.f.format, AdTier::High).outcome = Outcome::Error;
      a.seconds(c.failedBy);
      std::string adSteps = std::string("ad:") + c.f.name + " ";
      std::string own = std::string(c.f.title) + " ad ", events = std::string("Admob_") + c.f.tag + "_";
      Lines got;
      for (const std::string& s : a.take())
        if (s.rfind(adSteps, 0) == 0 || s.find(own) != std::string::npos ||
            s.find(events) != std::string::npos)
          got.push_back(s);
      Lines expected;
      for (const std::string& s : expand(c.story))
        if (debugLogs || s.rfind("log:", 0) != 0) expected.push_back(s);
      EXPECT_EQ(got, expected);
      EXPECT_FALSE(ready(a, c.f));
      EXPECT_EQ(status(a, c.f), L::NotLoaded);
      // The game may ask at once; the load goes out.
      (a.m().*c.f.load)();
      EXPECT_EQ(AdsWorld::only(a.take(), {adSteps}), (Lines{adSteps + "high load"}));
    }
  }
}

// Each format's failed open raises its own fallback event: only that format loads on the secondary network,
// even with the other one's load still listening and ready to load there.
TEST(FullScreenFormat, AFailedOpenLoadsOnlyItsOwnFormatOnTheSecondaryNetwork) {
  AdsWorld a;
  a.config().row(AdFormat::Rewarded, AdTier::High).outcome = Outcome::OpenFail;
  a.config().row(AdFormat::Interstitial, AdTier::High).outcome = Outcome::OpenFail;
  a.seconds(7);
  a.take();
  a.m().ShowRewardedVideo({}, {});
  a.seconds(1.2);
  EXPECT_EQ(AdsWorld::only(a.take(), {"ad:rewarded secondary", "ad:interstitial secondary"}),
            (Lines{"ad:rewarded secondary load", "ad:rewarded secondary loaded"}));
  a.m().ShowInterstitialAd();
  a.seconds(1.2);
  EXPECT_EQ(AdsWorld::only(a.take(), {"ad:rewarded secondary", "ad:interstitial secondary"}),
            (Lines{"ad:interstitial secondary load", "ad:interstitial secondary loaded"}));
}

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

TEST(AdsManagerRewarded, TheUnlockPathReportsEachStepInOrder) {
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
