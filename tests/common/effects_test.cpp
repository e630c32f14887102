// The hint arrow and the idle effects: one bob at a time, motions around where the object stood at start.
#include "common/effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/wiring.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

class EffectsTest : public ::testing::Test {
 protected:
  void load(const std::string& objects) {
    std::string err;
    ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[)" + objects + "]}", &err)) << err;
  }
  engine::GameObject& obj(const char* name) { return *tw->objects().findAny(name); }
  TestWorld tw{app::registerTypes, COOLFIX_CONTENT};
};

TEST_F(EffectsTest, DownArrowTwiceLeavesOneBobAroundTheSecondPlace) {
  load(
      R"({"name":"Arrow","pos":[-3,2,0],"sprite":{"image":"Arrow","tint":[1,1,1,0]},"scripts":["LeftArrowEffect"]})");
  tw.frames(20);
  game::downArrow(*tw, 1, 1);
  tw.frames(7);
  game::downArrow(*tw, 2.5f, -1);
  engine::GameObject& a = obj("Arrow");
  EXPECT_FLOAT_EQ(a.alpha(), 1);
  int live = 0;
  for (const auto& b : a.behaviours) live += !b->removed();
  EXPECT_EQ(live, 1);
  EXPECT_NE(a.get<game::DownArrowEffect>(), nullptr);
  EXPECT_EQ(tw->tweens().count(a.id), 0u);  // the new bob starts with the effect, next frame
  tw.frames(1);
  EXPECT_EQ(tw->tweens().count(a.id), 1u);
  // Half a second down, half a second back up, around (2.5, -1) only.
  tw.frames(29);
  EXPECT_NEAR(tw->hierarchy().position(a).x, 2.5, 1e-4);
  EXPECT_NEAR(tw->hierarchy().position(a).y, -1.2, 1e-3);
  tw.frames(30);
  EXPECT_NEAR(tw->hierarchy().position(a).y, -1.0, 1e-3);
}

TEST_F(EffectsTest, DownArrowShowsAHiddenArrowAndAHiddenBobKeepsRunning) {
  load(R"({"name":"Arrow","pos":[0,0,0],"sprite":{"image":"Arrow"}})");
  game::downArrow(*tw, 0, 0);
  tw.frames(1);
  obj("Arrow").setAlpha(0);
  tw.frames(15);
  EXPECT_LT(tw->hierarchy().position(obj("Arrow")).y, -0.05f);
  game::downArrow(*tw, 1, 0);
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 1);
  EXPECT_NEAR(tw->hierarchy().position(obj("Arrow")).y, 0, 1e-6);
}

TEST_F(EffectsTest, EachEffectStartsItsOwnMotion) {
  struct Case {
    const char* type;
    int frames;
    float x, y, rot, sx, sy;
  };
  // From a start at (1, 1), rotation 0, scale 1. The wobble turns to +5 at once, then 0.75 a frame.
  for (Case k : {Case{"DownArrowEffect", 31, 1, 0.8f, 0, 1, 1}, Case{"LeftArrowEffect", 31, 1.2f, 1, 0, 1, 1},
                 Case{"ScaleBtnEffect", 31, 1, 1, 0, 1.1f, 1.1f}, Case{"ArrowEffect", 13, 1, 1, 0, 0.98f, 1},
                 Case{"ButtonEffect", 1, 1, 1, 4.25f, 1, 1}, Case{"ButtonEffect", 7, 1, 1, -0.25f, 1, 1},
                 Case{"ButtonEffect", 20, 1, 1, 0, 1, 1}}) {
    SetUp();
    TestWorld w{app::registerTypes, COOLFIX_CONTENT};
    std::string err;
    ASSERT_TRUE(w.loadJson(
        std::string(
            R"({"name":"T","objects":[{"name":"O","pos":[1,1,0],"sprite":{"image":"Arrow"},"scripts":[")") +
            k.type + "\"]}]}",
        &err))
        << err;
    w.frames(k.frames);
    engine::GameObject& o = *w->objects().find("O");
    EXPECT_NEAR(w->hierarchy().position(o).x, k.x, 2e-3) << k.type;
    EXPECT_NEAR(w->hierarchy().position(o).y, k.y, 2e-3) << k.type;
    EXPECT_NEAR(o.localRot, k.rot, 0.5) << k.type << " after " << k.frames;
    EXPECT_NEAR(o.localScale.x, k.sx, 2e-3) << k.type;
    EXPECT_NEAR(o.localScale.y, k.sy, 2e-3) << k.type;
  }
}

TEST_F(EffectsTest, BlinkHidesAndShowsAtRandomWithinASecond) {
  load(R"({"name":"B","sprite":{"image":"Arrow"},"scripts":["BlinkEffect"]})");
  tw.frames(1);
  EXPECT_EQ(obj("B").alpha(), 0) << "it starts by hiding";
  int changes = 0, run = 1, longest = 0;
  float last = 0;
  for (int i = 0; i < 600; ++i) {
    tw.frames(1);
    float a = obj("B").alpha();
    ASSERT_TRUE(a == 0 || a == 1);
    if (a != last) ++changes, longest = std::max(longest, run), run = 0;
    ++run;
    last = a;
  }
  // Each wait is under a second: never more than 60 frames without a change.
  EXPECT_LE(longest, 60);
  // Waits average half a second: about 20 changes in 10 s.
  EXPECT_GE(changes, 12);
  EXPECT_LE(changes, 30);
}

}  // namespace
