// The simulated networks' thread: what is due runs there, in due order, and only when the main loop lets it.
#include "ads/network_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/threads.h"

namespace {

#ifdef COOLFIX_NO_THREADS
const bool OWN_THREAD_MODES[] = {false};
#else
const bool OWN_THREAD_MODES[] = {true, false};
#endif

class NetworkThreadModes : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(OwnThreadOrMain, NetworkThreadModes, testing::ValuesIn(OWN_THREAD_MODES));

TEST_P(NetworkThreadModes, RunsWhatIsDueWhereItRunsInDueThenSchedulingOrder) {
  game::NetworkThread net(GetParam());
  std::vector<std::string> ran;  // written on the network thread while the main thread waits
  std::vector<std::thread::id> threads;
  auto note = [&](std::string what) {
    return [&, what] {
      ran.push_back(what);
      threads.push_back(std::this_thread::get_id());
    };
  };
  net.at(2.0, note("b"));
  net.at(1.0, note("a1"));
  net.at(1.0, note("a2"));
  net.at(3.0, note("c"));
  net.deliverDue(0.5);
  EXPECT_TRUE(ran.empty());
  // Due within a hair of the clock counts: 1/60 s steps do not sum to whole seconds exactly.
  net.deliverDue(1.0 - 1e-12);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2"}));
  net.deliverDue(2.5);
  EXPECT_EQ(ran, (std::vector<std::string>{"a1", "a2", "b"}));
  EXPECT_EQ(net.pending(), 1u);
  for (auto id : threads) EXPECT_EQ(id != std::this_thread::get_id(), GetParam());
}

TEST_P(NetworkThreadModes, WhatADeliveryScheduleForNowRunsInTheSameRoundAndLaterWaits) {
  game::NetworkThread net(GetParam());
  std::vector<std::string> ran;
  net.at(1.0, [&] {
    ran.push_back("first");
    net.at(1.0, [&] { ran.push_back("follow-up now"); });
    net.at(1.5, [&] { ran.push_back("follow-up later"); });
  });
  net.deliverDue(1.2);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "follow-up now"}));
  net.deliverDue(1.5);
  EXPECT_EQ(ran.back(), "follow-up later");
}

TEST(NetworkThread, SchedulingFromOtherThreadsWhileNothingIsDueLosesNothing) {
  SKIP_WITHOUT_THREADS();
  game::NetworkThread net;
  int ran = 0;
  std::vector<std::thread> posters;
  for (int p = 0; p < 4; ++p)
    posters.emplace_back([&] {
      for (int i = 0; i < 250; ++i) net.at(10.0 + i * 0.01, [&] { ++ran; });
    });
  for (int f = 0; f < 100; ++f) net.deliverDue(f * 0.01);
  for (auto& t : posters) t.join();
  net.deliverDue(20);
  EXPECT_EQ(ran, 1000);
}

}  // namespace
