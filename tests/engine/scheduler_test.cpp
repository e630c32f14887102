// Delayed calls and timed sequences: game and real time, and what cancels them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"
#include "support/threads.h"

namespace {

using testing_support::logged;
using testing_support::probeLog;
using testing_support::registerProbes;
using testing_support::TestWorld;

class SchedulerTest : public testing_support::ProbeTest {};

TEST_F(SchedulerTest, InvokeRunsInGameTimeAndSurvivesDeactivationButNotDestruction) {
  // The fixture's load takes the scene's objects as a bare comma-separated list. At 60 frames a
  // second the 0.5 s delay is 30 frames, so 29 more frames show nothing and the next one pings.
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]})");
  tw.frames(1);
  tw->objects().find("A")->behaviour("Probe")->invoke("ping", 0.5f);
  tw->objects().find("B")->behaviour("Probe")->invoke("ping", 0.5f);
  tw->setActive(*tw->objects().find("A"), false);
  tw->destroy(tw->objects().find("B")->id);
  tw.frames(29);
  EXPECT_TRUE(logged("A.ping").empty());
  tw.frames(1);
  EXPECT_EQ(logged("A.ping").size(), 1u);
  EXPECT_TRUE(logged("B.ping").empty());
}

TEST_F(SchedulerTest, TimeScaleSlowsGameTimeNotRealTimeWaits) {
  struct Case {
    bool real;
    float scale;
    const char* b;
    const char* c;
  };
  // Sequence starts in frame 1; waits 0.5 then 0.25 (the second always in game time).
  for (Case k : {Case{false, 1, "seq:b@31", "seq:c@46"}, Case{false, 0.5f, "seq:b@61", "seq:c@91"},
                 Case{true, 0.5f, "seq:b@31", "seq:c@61"}}) {
    // The log is shared between worlds, so entries from the case before would break the exact
    // comparison below.
    probeLog().clear();
    TestWorld w(registerProbes);
    std::string err;
    ASSERT_TRUE(w.loadJson(
        std::string(
            R"({"name":"T","objects":[{"name":"S","scripts":[{"type":"Sequencer","fields":{"real":)") +
            (k.real ? "true" : "false") + "}}]}]}",
        &err))
        << err;
    w->setTimeScale(k.scale);
    w.frames(100);
    // At 60 frames a second, 0.5 s is 30 frames and 0.25 s is 15: b at 31, c at 46. Half scale
    // doubles game waits, giving 61 and 91; with a real first wait b stays at 31 and c comes 30
    // frames later, at 61.
    EXPECT_EQ(logged("seq:"), (std::vector<std::string>{"seq:a@1", k.b, k.c}))
        << "real " << k.real << " scale " << k.scale;
  }
}

TEST_F(SchedulerTest, SequenceStopsWhenItsObjectIsDeactivated) {
  load(R"({"name":"S","scripts":["Sequencer"]})");
  tw.frames(2);
  tw->setActive(*tw->objects().find("S"), false);
  // These 60 frames pass the time when b was due, and 60 more after reactivation show that the
  // sequence neither resumes nor starts over.
  tw.frames(60);
  tw->setActive(*tw->objects().findAny("S"), true);
  tw.frames(60);
  EXPECT_EQ(logged("seq:"), (std::vector<std::string>{"seq:a@1"}));
}

TEST_F(SchedulerTest, SequenceStopsWhenItsBehaviourIsRemoved) {
  load(R"({"name":"S","scripts":["Sequencer"]})");
  tw.frames(2);
  tw->removeBehaviour(*tw->objects().find("S")->behaviour("Sequencer"));
  tw.frames(60);
  EXPECT_EQ(logged("seq:"), (std::vector<std::string>{"seq:a@1"}));
}

TEST_F(SchedulerTest, DelayedCallsRunInTheOrderTheyFallDueAndNeverInThePassThatMadeThem) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]})");
  tw.frames(1);
  // Both fall due in frame 19; B's falls due first although it was made second.
  tw->objects().find("A")->behaviour("Probe")->invoke("ping", 0.3f);
  // 0.29 s is 17.4 frames and 0.3 s is 18, so both are first due at the 18th frame after frame 1.
  // Running them in the order they were made would give A before B.
  tw->objects().find("B")->behaviour("Probe")->invoke("ping", 0.29f);
  // A call made by a delayed call, even with no delay, waits for the next frame's pass.
  tw->objects().find("A")->behaviour("Probe")->invoke("chain", 0);
  tw.frames(20);
  // chain is asked for after frame 1 and runs in frame 2; the ping it makes there runs in frame 3.
  EXPECT_EQ(logged("A.chain"), (std::vector<std::string>{"A.chain@2"}));
  EXPECT_EQ(logged("A.ping@"), (std::vector<std::string>{"A.ping@3"}));
  std::vector<std::string> pings;
  // The exact match leaves out A.ping@3, so only the two timed calls are compared.
  for (const auto& l : probeLog())
    if (l == "A.ping" || l == "B.ping") pings.push_back(l);
  EXPECT_EQ(pings, (std::vector<std::string>{"B.ping", "A.ping"}));
}

TEST_F(SchedulerTest, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextFrameInPostingOrder) {
  SKIP_WITHOUT_THREADS();
  load(R"({"name":"A","scripts":["Probe"]})");
  tw.frames(1);
  probeLog().clear();
  std::thread poster([&] {
    for (int i = 0; i < 3; ++i) tw->post([i] { probeLog().push_back("posted" + std::to_string(i)); });
  });
  // Joining first means all three posts are made before the check, so an empty log shows that post
  // does not run the work itself. It also means the poster has ended before frames lets the work
  // write to the log.
  poster.join();
  EXPECT_TRUE(probeLog().empty());
  tw.frames(1);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"posted0", "posted1", "posted2", "A.update"}));
}

}  // namespace
