// A sprite's looks made at draw time: a button that is off drawn dimmed and grey, its tint untouched; a spot
// wiped where its tool went, the holes staying where they are on it as it moves and turns; and the window's
// kept frame redrawing each change as the frame drawn whole does.
#include "platform/sdl/sprite_looks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/sdl/renderer.h"
#include "support/draw_target.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;
using Target = testing_support::DrawTarget;

struct Rgb {
  int r, g, b;
  int light() const { return r + g + b; }
  int colour() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

// The output pixel at a world point, the camera's half height 3 on 320x180: 30 px a unit.
Rgb at(const Target& t, float x, float y) {
  const Uint32 p = t.at(static_cast<int>((x + 16.0f / 3.0f) * 30), static_cast<int>((3 - y) * 30));
  return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}

// The world drawn over the kept frame and whole by a renderer of its own: the first pixel where they differ,
// or -1.
long keptAgainstWhole(Target& kept, sdlfront::Renderer& keeping, engine::World& w) {
  kept.draw(keeping, w);
  Target whole;
  sdlfront::Renderer fresh(whole.sdl, COOLFIX_TEST_CONTENT);
  whole.draw(fresh, w);
  return kept.firstDifference(whole);
}

// "square" is filled #4FB3BF inside its border.
constexpr Rgb FILL{0x4F, 0xB3, 0xBF};

TEST(SpriteLooks, AButtonThatIsOffIsDrawnDimmedAndGreyAndItsTwinThatIsOnAsItsArtIs) {
  TestWorld t;
  std::string err;
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"On","pos":[-2,0,0],"sprite":{"image":"square","size":[2,2],"dimWhenOff":true},
        "button":{"step":"Go"}},
      {"name":"Off","pos":[2,0,0],"sprite":{"image":"square","size":[2,2],"dimWhenOff":true},
        "button":{"step":"Go","enabled":false},"children":[
          {"name":"Icon","pos":[0,1.6,0],"sprite":{"image":"square","size":[1,1],"dimWhenOff":true}},
          {"name":"Badge","pos":[0,-1.6,0],"sprite":{"image":"square","size":[1,1]}}]}]})",
                         &err))
      << err;
  t.frames(1);
  Target kept;
  sdlfront::Renderer keeping(kept.sdl, COOLFIX_TEST_CONTENT);
  ASSERT_EQ(keptAgainstWhole(kept, keeping, *t), -1);
  const Rgb on = at(kept, -2, 0), off = at(kept, 2, 0);
  EXPECT_NEAR(on.r, FILL.r, 2);
  EXPECT_NEAR(on.g, FILL.g, 2);
  EXPECT_NEAR(on.b, FILL.b, 2);
  EXPECT_LT(off.light(), on.light() * 0.7) << off.r << "," << off.g << "," << off.b;
  EXPECT_LT(off.colour(), on.colour() * 0.5) << off.r << "," << off.g << "," << off.b;
  // A dimmed picture the button holds follows its button; one that is not dimmed keeps its colours.
  EXPECT_NEAR(at(kept, 2, 1.6f).light(), off.light(), 6);
  EXPECT_NEAR(at(kept, 2, -1.6f).g, FILL.g, 2);
  // Drawn so, never set so: the scripts and the trace read the tint they set.
  engine::GameObject& button = *t->objects().find("Off");
  EXPECT_EQ(button.sprite->tint, engine::WHITE);
  // Turned on and off again, each change reaches the kept frame.
  for (bool enabled : {true, false, true}) {
    button.setButton(enabled);
    t.frames(1);
    ASSERT_EQ(keptAgainstWhole(kept, keeping, *t), -1) << "enabled " << enabled;
    EXPECT_EQ(at(kept, 2, 0).light() == on.light(), enabled);
    EXPECT_EQ(at(kept, 2, 1.6f).light() == on.light(), enabled) << "the icon it holds";
  }
}

TEST(SpriteLooks, ASpotIsWipedWhereItsToolWentAndTheHoleStaysOnItAsItMovesAndTurns) {
  TestWorld t;
  std::string err;
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Spot","pos":[0.5,0.5,0],"sprite":{"image":"square","size":[3,3],"reveal":{"by":"Cloth","radius":0.35}}},
      {"name":"Cloth","pos":[-0.7,0.5,0]}]})",
                         &err))
      << err;
  auto& o = t->objects();
  engine::GameObject& spot = *o.find("Spot");
  engine::GameObject& cloth = *o.find("Cloth");
  Target kept;
  sdlfront::Renderer keeping(kept.sdl, COOLFIX_TEST_CONTENT);
  t.frames(1);
  ASSERT_EQ(keptAgainstWhole(kept, keeping, *t), -1);
  // Across the spot in two frames, the second a long jump: drawn over the kept frame as drawn whole.
  for (float x : {-0.3f, 1.7f}) {
    t->hierarchy().setPosition(cloth, {x, 0.5f, 0});
    t.frames(1);
    ASSERT_EQ(keptAgainstWhole(kept, keeping, *t), -1) << "cloth at " << x;
  }
  for (float x : {-0.6f, 0.0f, 0.5f, 0.9f, 1.6f})
    EXPECT_LT(at(kept, x, 0.5f).light(), 30) << "on the path at " << x;
  for (engine::Vec2 p : {engine::Vec2{0.5f, 1.3f}, engine::Vec2{0.5f, -0.3f}, engine::Vec2{-0.75f, 1.5f}})
    EXPECT_NEAR(at(kept, p.x, p.y).g, FILL.g, 2) << "off the path at " << p.x << "," << p.y;
  // The path is kept on the spot: moved and turned a quarter, its hole goes with it.
  const size_t recorded = spot.sprite->reveal->points.size();
  t->hierarchy().setPosition(spot, {2, 0, 0});
  t->hierarchy().setRotation(spot, 90);
  t.frames(1);
  ASSERT_EQ(keptAgainstWhole(kept, keeping, *t), -1);
  // The cloth stood still as the spot moved under it: it wiped nothing more.
  EXPECT_EQ(spot.sprite->reveal->points.size(), recorded);
  for (float y : {-1.0f, 0.0f, 1.0f}) EXPECT_LT(at(kept, 2, y).light(), 30) << "the hole, turned, at " << y;
  for (float x : {1.0f, 3.0f}) EXPECT_NEAR(at(kept, x, 0).g, FILL.g, 2) << "beside it at " << x;
}

}  // namespace
