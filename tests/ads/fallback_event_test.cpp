// A format's fallback event: who is subscribed, who is taken out, and that racing subscriptions all hold.
#include "ads/fallback_event.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ads/ads_manager.h"
#include "support/test_world.h"
#include "support/threads.h"

namespace {

using game::AdsManager;
using game::FallbackEvent;

FallbackEvent::Entry entry(uint32_t object, FallbackEvent::Operation op) {
  // The reference is built from bare numbers, so entries can be compared by object and operation
  // without a world or a live manager.
  return {engine::Ref<>{engine::ObjectId{object, 1}, object}, op};
}

TEST(FallbackEvent, UnsubscribingTakesOutTheLatestEqualEntryAndNothingWhenThereIsNone) {
  FallbackEvent e;
  auto loadA = entry(1, &AdsManager::LoadInterstitialAd);
  auto loadB = entry(2, &AdsManager::LoadInterstitialAd);
  auto otherOp = entry(1, &AdsManager::LoadRewardedVideo);
  // Nothing is subscribed yet, so the size has to stay 0.
  e.unsubscribe(loadA);
  EXPECT_EQ(e.size(), 0u);
  e.subscribe(loadA);
  e.subscribe(loadB);
  e.subscribe(loadA);
  e.unsubscribe(otherOp);  // same manager, another operation: not equal
  EXPECT_EQ(e.size(), 3u);
  // The list holds loadA, loadB, loadA; each call takes out one loadA, so 3 entries become 1.
  e.unsubscribe(loadA);
  e.unsubscribe(loadA);
  EXPECT_EQ(e.size(), 1u);
  // With no loadA left this changes nothing; the entry that remains is loadB, as its own removal
  // then shows.
  e.unsubscribe(loadA);
  EXPECT_EQ(e.size(), 1u);
  e.unsubscribe(loadB);
  EXPECT_EQ(e.size(), 0u);
}

TEST(FallbackEvent, SubscriptionsRacingFromSeveralThreadsAreAllKept) {
  SKIP_WITHOUT_THREADS();
  FallbackEvent e;
  std::vector<std::thread> threads;
  for (uint32_t t = 0; t < 4; ++t)
    threads.emplace_back([&e, t] {
      // Each thread uses its own object number, so it takes out only its own entries. Even values
      // of i leave one behind and odd ones cancel out: 250 per thread, 1000 in all.
      for (int i = 0; i < 500; ++i) {
        e.subscribe(entry(t, &AdsManager::LoadMediumBanner));
        if (i % 2) e.unsubscribe(entry(t, &AdsManager::LoadMediumBanner));
      }
    });
  // The threads hold the event by reference, so they must end before its size is read and before
  // it goes out of scope.
  for (auto& t : threads) t.join();
  EXPECT_EQ(e.size(), 4u * 250u);
}

TEST(FallbackEvent, RaisingCallsEachEntryOnceAndSkipsAManagerThatIsGone) {
  testing_support::TestWorld t([](engine::Registry& r) { r.add<AdsManager>(); });
  ASSERT_TRUE(t.loadJson(R"({"name": "T", "objects": [
    {"name": "M", "scripts": [{"type": "AdsManager", "fields": {"DisableDebugLogs": false}}]},
    {"name": "Gone", "scripts": [{"type": "AdsManager", "fields": {"DisableDebugLogs": false}}]}]})"));
  auto* m = t->objects().find("M")->get<AdsManager>();
  auto* gone = t->objects().find("Gone")->get<AdsManager>();
  FallbackEvent e;
  // With no network behind it, the operation's one mark is the show call it reports.
  e.subscribe({m->ref(), &AdsManager::ShowRewardedInterstitial});
  // The entry that will lose its manager sits between two live ones, so a raise that stopped there
  // would count 1, not 2.
  e.subscribe({gone->ref(), &AdsManager::ShowRewardedInterstitial});
  e.subscribe({m->ref(), &AdsManager::ShowRewardedInterstitial});
  t->destroy(gone->objectId());
  t.frames(1);
  // Drops the lines written so far, so the count covers the raise alone.
  t.sink.lines.clear();
  e.raise(*t);
  EXPECT_EQ(t.sink.count({"Admob_riAd_ShowCall_H_Ecpm"}), 2);
  // Raising takes no entry out, not even the one whose manager is gone.
  EXPECT_EQ(e.size(), 3u);
}

}  // namespace
