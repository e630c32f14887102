// Transition sprites drawn by the offscreen renderer as they come in and go out, while the scripts' view of
// the objects stays untouched.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/offscreen.h"
#include "support/shot_pixels.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

using testing_support::pixelOf;
using testing_support::Rgb;
using testing_support::TestWorld;

// The square's fill, #4FB3BF, drawn over black.
constexpr Rgb SQUARE{79, 179, 191};

// One unit square in a 120x120 shot, hidden or shown by deactivating it or by its tint's alpha.
struct Ramp {
  const char* style;
  bool startsShown;
  bool byAlpha;
  float after;  // seconds after the change
  float shade;  // the share of the square's colour at the centre: 1 whole, 0 gone
};

class VisualTransition : public testing::TestWithParam<Ramp> {};

TEST_P(VisualTransition, DrawsTheRampWithoutTouchingTheObject) {
  const Ramp k = GetParam();
  const testing_support::TempDir dir("coolfix-transition");
  TestWorld t;
  std::string err;
  const std::string shown = k.startsShown ? "true" : "false";
  ASSERT_TRUE(t.loadJson(
      std::string(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":0.5,"aspect":1}},
      {"name":"A","active":)") +
          (k.byAlpha ? "true" : shown) + R"(,"sprite":{"image":"square","size":[1,1],"tint":[1,1,1,)" +
          (k.byAlpha && !k.startsShown ? "0" : "1") + R"(],"transition":{"style":")" + k.style +
          R"(","seconds":0.5}}}]})",
      &err))
      << err;
  t.frames(2);
  engine::GameObject* o = nullptr;
  t->objects().forEach([&](engine::GameObject& g) {
    if (g.name == "A") o = &g;
  });
  ASSERT_NE(o, nullptr);
  const size_t traced = t.sink.lines.size();
  if (k.byAlpha)
    o->sprite->tint.a = k.startsShown ? 0.0f : 1.0f;
  else
    t->setActive(*o, !k.startsShown);
  t.seconds(k.after);
  const std::string file = (dir / "shot.png").string();
  ASSERT_TRUE(sdlfront::renderToPng(*t, COOLFIX_TEST_CONTENT, file, 120, 120));
  const Rgb c = pixelOf(file, 60, 60);
  EXPECT_NEAR(c.g, SQUARE.g * k.shade, 12) << k.style << " after " << k.after;
  EXPECT_NEAR(c.b, SQUARE.b * k.shade, 12) << k.style << " after " << k.after;
  // The scripts see the change as they made it, and nothing of the ramp is traced.
  EXPECT_EQ(o->activeSelf, k.byAlpha || !k.startsShown);
  EXPECT_FLOAT_EQ(o->sprite->tint.a, k.byAlpha && k.startsShown ? 0.0f : 1.0f);
  EXPECT_FLOAT_EQ(o->localScale.x, 1);
  EXPECT_EQ(t.sink.lines.size(), traced);
}

// What a scene shows as its scripts start is its first look, even where they start late: drawn whole at once,
// never turned in.
TEST(VisualTransitionStart, AnObjectShownAsItsSceneStartsIsDrawnWholeAtOnce) {
  const testing_support::TempDir dir("coolfix-transition-start");
  TestWorld t;
  std::string err;
  ASSERT_TRUE(
      t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":0.5,"aspect":1}},
      {"name":"A","active":false,"sprite":{"image":"square","size":[1,1],"transition":{"style":"turn","seconds":0.5}}}]})",
                 &err))
      << err;
  engine::GameObject* o = nullptr;
  t->objects().forEach([&](engine::GameObject& g) {
    if (g.name == "A") o = &g;
  });
  ASSERT_NE(o, nullptr);
  // Built under a full-screen ad: its scripts wait, and it is first seen hidden.
  t->setCovered(true);
  t.frames(1);
  t->setCovered(false);
  t->setActive(*o, true);
  t.frames(1);
  const std::string file = (dir / "shot.png").string();
  ASSERT_TRUE(sdlfront::renderToPng(*t, COOLFIX_TEST_CONTENT, file, 120, 120));
  EXPECT_NEAR(pixelOf(file, 60, 60).g, SQUARE.g, 12);
}

INSTANTIATE_TEST_SUITE_P(Ramps, VisualTransition,
                         testing::Values(Ramp{"turn", true, false, 0.1f, 1},   // going out, still wide
                                         Ramp{"turn", true, false, 0.3f, 0},   // edge on past half way
                                         Ramp{"turn", false, false, 0.1f, 0},  // coming in, not yet
                                         Ramp{"turn", false, false, 0.45f, 1},
                                         Ramp{"fade", true, true, 0.25f, 0.5f},
                                         Ramp{"fade", false, true, 0.25f, 0.5f},
                                         Ramp{"fade", true, false, 0.6f, 0}));

}  // namespace
