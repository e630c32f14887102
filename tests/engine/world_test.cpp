// The frame's rules as scripts rely on them: order of callbacks, lifecycle, removal and pause.
#include "engine/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::logged;
using testing_support::probeLog;

class WorldTest : public testing_support::ProbeTest {};

TEST_F(WorldTest, AwakeAtBuildStartNextFrameThenUpdateEveryFrame) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]})");
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable"}));
  probeLog().clear();
  tw.frames(2);
  EXPECT_EQ(probeLog(),
            (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update", "A.update", "B.update"}));
}

TEST_F(WorldTest, RemovalTakesEffectAtEndOfFrameWithNoLaterCallback) {
  load(R"({"name":"A","scripts":["Probe"]})");
  tw.frames(1);
  auto* b = tw->objects().find("A")->behaviour("Probe");
  b->invoke("ping", 0.1f);
  tw->removeBehaviour(*b);
  EXPECT_TRUE(tw->objects().find("A")->behaviour("Probe") == nullptr || b->removed());
  probeLog().clear();
  tw.frames(12);
  EXPECT_TRUE(probeLog().empty()) << probeLog().front();
  EXPECT_EQ(tw->objects().find("A")->behaviours.size(), 0u);
}

TEST_F(WorldTest, BehaviourAttachedAtRunTimeStartsNextFrame) {
  load(R"({"name":"A"})");
  tw.frames(1);
  tw->addBehaviour(*tw->objects().find("A"), "Probe");
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.awake", "A.enable"}));
  tw.frames(1);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.awake", "A.enable", "A.start", "A.update"}));
  EXPECT_EQ(tw->addBehaviour(*tw->objects().find("A"), "NoSuchType"), nullptr);
  EXPECT_TRUE(tw.sink.has({"error", "NoSuchType"}));
}

TEST_F(WorldTest, UnknownStepIsAnErrorLineNamingScriptAndStep) {
  load(R"({"name":"A","scripts":["Probe"]})");
  tw.frames(1);
  tw->objects().find("A")->behaviour("Probe")->invoke("pnig", 0);
  tw->sendStep(tw->objects().find("A")->id, "missing");
  tw.frames(1);
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "Probe", "pnig"}));
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "missing", "Probe"}));
  tw->sendStep(tw->objects().find("A")->id, "take", 7);
  EXPECT_EQ(logged("A.take"), (std::vector<std::string>{"A.take7"}));
}

TEST_F(WorldTest, PauseAndResumeReachActiveBehavioursAtOnce) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","active":false,"scripts":["Probe"]})");
  tw.frames(1);
  probeLog().clear();
  tw->setPaused(true);
  tw->setPaused(true);
  tw->setPaused(false);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.pause", "A.resume"}));
}

}  // namespace
