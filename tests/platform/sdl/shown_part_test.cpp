// Pictures are kept without their clear margins; a frame drawn from them must be the frame drawn from whole
// ones.
#include "platform/sdl/shown_part.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/renderer.h"
#include "support/draw_target.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;
using Target = testing_support::DrawTarget;

struct Dot {
  int x, y;
  Uint32 px;
};
struct PartCase {
  const char* name;
  int w, h;
  std::vector<Dot> dots;
  SDL_Rect part;
  bool cropped;
};

TEST(ShownPart, FindsWhatShowsAndCropsOnlyWhereItPays) {
  const Uint32 clearButColoured = 0x00406080;  // what a rasteriser leaves beside an edge: no alpha, a colour
  const PartCase cases[] = {
      {"nothing shows", 200, 200, {}, {0, 0, 0, 0}, false},
      {"one speck in a corner", 200, 200, {{199, 0, 0xFF000000}}, {199, 0, 1, 1}, true},
      {"a clear pixel with a colour",
       200,
       200,
       {{50, 60, clearButColoured}, {120, 140, 0xFFFFFFFF}},
       {50, 60, 71, 81},
       true},
      {"corner to corner", 200, 200, {{0, 0, 0xFF000000}, {199, 199, 0xFF000000}}, {0, 0, 200, 200}, false},
      {"a thin margin", 200, 200, {{10, 10, 0xFF000000}, {189, 189, 0xFF000000}}, {10, 10, 180, 180}, false},
      {"too small to pay", 40, 40, {{39, 39, 0xFF000000}}, {39, 39, 1, 1}, false},
  };
  for (const PartCase& c : cases) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0);
    for (const Dot& d : c.dots)
      std::memcpy(static_cast<Uint8*>(s->pixels) + d.y * s->pitch + d.x * 4, &d.px, 4);
    const SDL_Rect got = sdlfront::shownPart(*s);
    EXPECT_TRUE(SDL_RectEquals(&got, &c.part))
        << c.name << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
    EXPECT_EQ(sdlfront::croppedPart(*s).has_value(), c.cropped) << c.name;
    SDL_FreeSurface(s);
  }
}

// Drawn in the window, "corner" (a third of its canvas shows) is kept cropped; screenshots draw it whole.
// Plain, faded and tinted, sliding, then turned with filtering (whole again), with a square passing over
// them, on whole pixels so that both draw the same.
TEST(ShownPart, ACroppedPictureDrawsAsTheWholeOne) {
  TestWorld t;
  std::string err;
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[6,6]}},
      {"name":"Plain","pos":[-3,1,0],"sprite":{"image":"corner","size":[3,3],"sorting":1}},
      {"name":"Faded","pos":[0,1,0],"sprite":{"image":"corner","size":[3,3],"sorting":2}},
      {"name":"Turning","pos":[3,-1.5,0],"sprite":{"image":"corner","size":[3,3],"sorting":3}},
      {"name":"Sliding","pos":[-3,-1.5,0],"sprite":{"image":"corner","size":[3,3],"sorting":4}},
      {"name":"Passing","pos":[-4,1,0],"sprite":{"image":"square","size":[1,1],"sorting":5}}]})",
                         &err))
      << err;
  Target kept(SDL_PIXELFORMAT_RGB888), whole(SDL_PIXELFORMAT_RGB888);
  sdlfront::Renderer window(kept.sdl, COOLFIX_TEST_CONTENT), shots(whole.sdl, COOLFIX_TEST_CONTENT);
  window.art().setOpaqueFormat(SDL_PIXELFORMAT_RGB888);
  shots.setExact(true);
  auto& o = t->objects();
  o.find("Faded")->sprite->tint = {0.9f, 0.5f, 0.3f, 0.6f};
  for (int f = 0; f < 60; ++f) {
    t.frames(1);
    // Half a unit a frame, across the top row and then the bottom one: positions a float holds exactly.
    t->hierarchy().setPosition(*o.find("Passing"), {-4.5f + 0.5f * (f % 20),
                                                    f < 20   ? 1.5f
                                                    : f < 40 ? 0.5f
                                                             : -1.5f,
                                                    0});
    // What a cropped picture leaves behind as it moves must be redrawn.
    t->hierarchy().setPosition(*o.find("Sliding"), {-3.0f + 0.5f * (f % 12), -1.5f, 0});
    if (f >= 20) t->hierarchy().setRotation(*o.find("Turning"), 7.0f * (f - 19));
    kept.draw(window, *t);
    whole.draw(shots, *t);
    const long at = kept.firstDifference(whole);
    ASSERT_EQ(at, -1) << "frame " << f << " differs at x=" << at % Target::W << " y=" << at / Target::W;
  }
}

}  // namespace
