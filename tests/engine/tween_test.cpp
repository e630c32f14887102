// Tween rules: start captured after the delay, speed into time at start, loops, replacement, stop and pause.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/easing.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using engine::Ease;
using engine::Loop;
using engine::TweenDef;
using engine::TweenKind;
using testing_support::TestWorld;

// Global because the world creates the Done behaviours itself, which leaves a test no instance of
// its own to count on.
int g_done = 0;

// Receives tween completions: a tween holds an object id and a step name, and the table below
// links the name "finished" to the method.
class Done : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Done)
  std::span<const engine::StepEntry> steps() const override {
    // Static, so the span returned still points at live storage after the call.
    static constexpr engine::StepEntry table[] = {engine::step<&Done::finished>("finished")};
    return table;
  }
  void finished() { ++g_done; }
};

class TweenTest : public ::testing::Test {
 protected:
  // Also called in the middle of a test to start over, so it has to reset the counter and replace
  // the scene each time.
  void SetUp() override {
    g_done = 0;
    std::string err;
    ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[{"name":"O","scripts":["Done"]},
                             {"name":"Bar","uiImage":{"image":"square"}}]})",
                            &err))
        << err;
  }
  // Looks the object up on each call because SetUp replaces the scene; a reference kept across
  // that would no longer be valid.
  engine::GameObject& o() { return *tw->objects().find("O"); }
  TweenDef move(float x, float time) {
    TweenDef d;
    d.kind = TweenKind::Move;
    d.to = {x, 0, 0};
    d.time = time;
    d.completeTarget = o().id;
    d.completeStep = "finished";
    return d;
  }
  // Done is registered while the world is being built, before SetUp loads a scene that names it.
  TestWorld tw{[](engine::Registry& r) { r.add<Done>(); }};
};

TEST_F(TweenTest, LinearMoveReachesTargetOnTimeAndCallsItsStepOnce) {
  // At 60 frames a second, 30 frames are half of the 1 s run, so x is 3. The last 30 frames show
  // that a finished tween does not call its step again.
  tw->tweens().add(o(), move(6, 1));
  tw.frames(30);
  EXPECT_NEAR(o().localPos.x, 3, 1e-3);
  EXPECT_EQ(g_done, 0);
  tw.frames(30);
  EXPECT_NEAR(o().localPos.x, 6, 1e-4);
  EXPECT_EQ(g_done, 1);
  tw.frames(30);
  EXPECT_EQ(g_done, 1);
}

TEST_F(TweenTest, StartIsCapturedAfterTheDelay) {
  TweenDef d = move(2, 0.5f);
  d.delay = 0.5f;
  tw->tweens().add(o(), d);
  tw.frames(15);
  o().localPos.x = 1;  // moved during the delay: the tween starts from here
  // 15 frames finish the delay and 15 are half of the 0.5 s run, so x is halfway from 1 to 2. A
  // start captured when the tween was added would give 1.0.
  tw.frames(15 + 15);
  EXPECT_NEAR(o().localPos.x, 1.5, 1e-3);
}

TEST_F(TweenTest, SpeedBecomesATimeFromTheDistanceAtStart) {
  TweenDef d = move(3, 0);
  d.speed = 2;  // 3 units at 2 per second: 1.5 s
  tw->tweens().add(o(), d);
  // 1.5 s is 90 frames, so this stops one frame short of the end.
  tw.frames(89);
  EXPECT_EQ(g_done, 0);
  tw.frames(1);
  EXPECT_EQ(g_done, 1);
  EXPECT_NEAR(o().localPos.x, 3, 1e-4);
}

TEST_F(TweenTest, LoopRestartsFromStartAndPingPongMirrors) {
  struct Case {
    Loop loop;
    int frames;
    float x;
  };
  // Frame 90 is halfway through the second pass: x is 1 going up for Loop and coming back for
  // PingPong. At 120 Loop has wrapped to 0 instead of resting at 2, and PingPong is back at its
  // start; by 150 it is halfway up again.
  for (Case k : {Case{Loop::Loop, 90, 1}, Case{Loop::Loop, 120, 0}, Case{Loop::PingPong, 90, 1},
                 Case{Loop::PingPong, 120, 0}, Case{Loop::PingPong, 150, 1}}) {
    SetUp();
    TweenDef d = move(2, 1);
    d.loop = k.loop;
    tw->tweens().add(o(), d);
    tw.frames(k.frames);
    EXPECT_NEAR(o().localPos.x, k.x, 2e-3) << int(k.loop) << " after " << k.frames;
    EXPECT_EQ(g_done, 0);
  }
}

TEST_F(TweenTest, SameKindReplacesWithoutCompletionOtherKindsRunTogether) {
  tw->tweens().add(o(), move(4, 1));
  tw.frames(30);
  TweenDef scale;
  scale.kind = TweenKind::Scale;
  scale.to = {2, 2, 1};
  scale.time = 1;
  tw->tweens().add(o(), scale);
  tw->tweens().add(o(), move(-2, 1));  // replaces the first move from where it stands (x 2)
  tw.frames(30);
  // Halfway from 2 to -2. Had the first move gone on, or the second started from 0, x would
  // differ.
  EXPECT_NEAR(o().localPos.x, 0, 2e-3);
  EXPECT_NEAR(o().localScale.x, 1.5, 2e-3);
  tw.frames(30);
  EXPECT_EQ(g_done, 1);  // only the second move's completion
}

TEST_F(TweenTest, StopAllEndsWithoutCompletionAndPauseKeepsProgressAndDelay) {
  tw->tweens().add(o(), move(6, 1));
  tw.frames(30);
  tw->tweens().stopAll(o().id);
  tw.frames(60);
  // Stopping leaves the object where it was, neither jumping to the target nor going back.
  EXPECT_NEAR(o().localPos.x, 3, 1e-3);
  EXPECT_EQ(g_done, 0);

  o().localPos.x = 0;
  TweenDef d = move(6, 1);
  d.delay = 0.5f;
  tw->tweens().add(o(), d);
  tw.frames(15);  // half the delay
  tw->tweens().pauseAll(o().id, true);
  // 2 s is longer than the delay and the run together, so a tween that ignored the pause would
  // have reached 6.
  tw.frames(120);
  EXPECT_NEAR(o().localPos.x, 0, 1e-4);
  tw->tweens().pauseAll(o().id, false);
  tw.frames(15 + 30);  // the rest of the delay, then half the run
  EXPECT_NEAR(o().localPos.x, 3, 1e-3);
}

TEST_F(TweenTest, FillAndValueTweens) {
  engine::GameObject& bar = *tw->objects().find("Bar");
  bar.uiImage->fill = 0;
  TweenDef f;
  f.kind = TweenKind::Fill;
  f.to = {0.95f, 0, 0};
  f.time = 3.9f;
  tw->tweens().add(bar, f);
  // 3.9 s is 234 frames, so 117 is the midpoint and fill is half of 0.95.
  tw.frames(117);
  EXPECT_NEAR(bar.uiImage->fill, 0.475, 2e-3);
  tw.frames(117);
  EXPECT_NEAR(bar.uiImage->fill, 0.95, 1e-4);
  float seen = -1;
  TweenDef v;
  v.kind = TweenKind::Value;
  // A value tween has no property to read its start from, so the start is given here, and progress
  // comes out only through onValue.
  v.from = 10;
  v.to = {20, 0, 0};
  v.time = 1;
  v.onValue = [&](float x) { seen = x; };
  tw->tweens().add(o(), v);
  tw.frames(60);
  EXPECT_NEAR(seen, 20, 1e-4);
}

// Rotation targets as iTween reads them: the short way round, and long targets lose one turn only.
TEST_F(TweenTest, RotationTakesTheShortWayAndLongTargetsStillSpin) {
  struct Case {
    float start, to, speed, seconds, expect;
  };
  // A difference of more than half a turn loses one full turn: 0 to -1080 becomes -720, which at
  // 45 degrees a second takes 16 s. For -15000 the target becomes -14640, and 60 s at 20 covers
  // 1200 degrees, from 5 to -1195. The angle is not wrapped into 0 to 360, hence 370 and -10.
  const Case cases[] = {
      {350, 10, 20, 1, 370},       // across zero: +20, not -340
      {10, 350, 20, 1, -10},       // and back the other way
      {5, -5, 45, 1, -5},          // a wobble stays a wobble
      {0, -1080, 45, 16, -720},    // a fan's "three turns" spins twice, at the asked speed
      {5, -15000, 20, 60, -1195},  // a clock hand keeps turning, not a short hop to 120
  };
  for (const Case& c : cases) {
    o().localRot = c.start;
    TweenDef d;
    d.kind = TweenKind::Rotate;
    d.to = {0, 0, c.to};
    d.axes = engine::AXIS_Z;
    d.speed = c.speed;
    tw->tweens().add(o(), d);
    tw.seconds(c.seconds);
    EXPECT_NEAR(o().localRot, c.expect, 0.05f) << c.start << " to " << c.to;
    tw->tweens().stopAll(o().id);
  }
}

// Sine out at the midpoint is sin(pi/4), about 0.707, and quadratic in is 0.5 squared. Bounce and
// elastic are pinned at their ends, where an error would leave a tween off its target.
TEST(EasingTest, CurvesHitTheirEndsAndShapes) {
  using engine::Ease;
  struct Case {
    Ease ease;
    float at, value, tol;
  };
  for (Case k : {Case{Ease::Linear, 0.25f, 0.25f, 1e-5f},
                 Case{Ease::EaseOutSine, 0.5f, std::sin(3.14159265f / 4), 1e-4f},
                 Case{Ease::EaseInQuad, 0.5f, 0.25f, 1e-4f}, Case{Ease::EaseOutBounce, 1, 1, 1e-4f},
                 Case{Ease::EaseOutElastic, 0, 0, 1e-4f}, Case{Ease::EaseOutElastic, 1, 1, 1e-4f},
                 Case{Ease::EaseInOutCubic, 0.5f, 0.5f, 1e-4f}}) {
    EXPECT_NEAR(engine::ease(k.ease, k.at), k.value, k.tol) << static_cast<int>(k.ease) << " at " << k.at;
  }
  // Eased values can pass 1, so code that uses them must not assume a 0 to 1 range.
  EXPECT_GT(engine::ease(Ease::EaseOutElastic, 0.2f), 1.0f);  // overshoots
}

}  // namespace
