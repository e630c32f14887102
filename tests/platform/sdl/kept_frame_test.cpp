// The window's renderer keeps the last frame and redraws only where items changed: every frame it draws so
// must be the frame drawn whole, pixel for pixel, whatever moved, turned, faded, came or went.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/sdl/dirty_region.h"
#include "platform/sdl/renderer.h"
#include "support/draw_target.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

using Target = testing_support::DrawTarget;
constexpr int W = Target::W;

// Draws the world over the kept frame, and whole with a renderer of its own: the first pixel where they
// differ, or -1.
long keptAgainstWhole(Target& kept, sdlfront::Renderer& keeping, Target& whole, engine::World& w,
                      Uint32 opaqueFormat = 0) {
  kept.draw(keeping, w);
  sdlfront::Renderer fresh(whole.sdl, COOLFIX_TEST_CONTENT);
  fresh.art().setOpaqueFormat(opaqueFormat);
  whole.draw(fresh, w);
  return kept.firstDifference(whole);
}

TEST(KeptFrame, EachFrameDrawnFromTheLastMatchesItDrawnWhole) {
  TestWorld t;
  std::string err;
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[6,6]}},
      {"name":"Low","pos":[-2,0,0],"sprite":{"image":"square","size":[1.3,1.3],"sorting":1}},
      {"name":"Still","pos":[0,0,0],"sprite":{"image":"halves","size":[2.1,1.7],"sorting":2}},
      {"name":"Turning","pos":[2.5,1,0],"sprite":{"image":"square","size":[1.1,0.7],"sorting":3}},
      {"name":"Fading","pos":[-3,-1.5,0],"sprite":{"image":"halves","size":[1.5,1.5],"sorting":4}},
      {"name":"Label","pos":[0,2.2,0],"text":{"text":"Ready","size":30,"color":"#FFFFFF","sorting":5}},
      {"name":"Spray","pos":[1,-1,0],"particles":{"image":"square","rate":30,"lifetime":0.6,"speed":2,
        "spread":360,"size":0.2,"duration":10,"loop":true,"sorting":6}},
      {"name":"Top","pos":[3.5,-2,0],"sprite":{"image":"square","size":[0.9,0.9],"sorting":7}}]})",
                         &err))
      << err;
  Target kept, whole;
  sdlfront::Renderer keeping(kept.sdl, COOLFIX_TEST_CONTENT);
  auto& o = t->objects();
  engine::GameObject* still = o.find("Still");  // found by name only while active
  ASSERT_NE(still, nullptr);
  for (int f = 0; f < 48; ++f) {
    if (f == 2) t->media().playParticles("Spray");
    t.frames(1);
    // A moving low item, one turning and one fading in the middle, the top one still, then moving, then gone
    // and back: each kind of change below, at and above the boundary the renderer keeps.
    t->hierarchy().setPosition(*o.find("Low"), {-2.0f + 0.037f * f, 0.3f * std::sin(f * 0.4f), 0});
    t->hierarchy().setRotation(*o.find("Turning"), 7.5f * f);
    o.find("Fading")->sprite->tint.a = 0.5f + 0.5f * std::cos(f * 0.3f);
    if (f >= 20) t->hierarchy().setPosition(*o.find("Top"), {3.5f - 0.05f * (f - 20), -2, 0});
    if (f == 26 || f == 27)
      t->hierarchy().setPosition(*o.find("Low"), {f == 26 ? 3.0f : -3.0f, 2.0f, 0});  // a jump
    if (f == 30) t->setActive(*still, false);
    if (f == 36) t->setActive(*still, true);
    if (f == 40) o.find("Label")->text->text = "Go!";
    const long at = keptAgainstWhole(kept, keeping, whole, *t);
    ASSERT_EQ(at, -1) << "frame " << f << " differs at x=" << at % W << " y=" << at / W;
  }
}

// A picture held at a tilt is turned once and its copy laid down after: it must land as the picture turned
// afresh.
TEST(KeptFrame, PicturesHeldAtATiltDrawAsTheyDoTurnedAfresh) {
  TestWorld t;
  std::string err;
  // At its own size, scaled (turned from a scaled copy), flipped, faded and tinted, and one rocking between
  // angles.
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[10.7,6]}},
      {"name":"Tilted","pos":[-3,1,0],"rot":17,"sprite":{"image":"square","size":[1.5,1.5],"sorting":1}},
      {"name":"Scaled","pos":[-1,1,0],"rot":-8.5,"scale":[1.1,1.1,1],
        "sprite":{"image":"square","size":[1.2,0.9],"sorting":2}},
      {"name":"Flipped","pos":[1.5,1,0],"rot":30,"scale":[-1,1,1],"sprite":{"image":"halves","size":[1,1],"sorting":3}},
      {"name":"Faded","pos":[3.5,1,0],"rot":-41,"sprite":{"image":"square","size":[1.3,1.3],"sorting":4}},
      {"name":"Rocking","pos":[0,-1.5,0],"sprite":{"image":"square","size":[1.8,0.9],"sorting":5}},
      {"name":"Passing","pos":[-4,0,0],"sprite":{"image":"square","size":[0.8,0.8],"sorting":6}}]})",
                         &err))
      << err;
  Target kept(SDL_PIXELFORMAT_RGB888), whole(SDL_PIXELFORMAT_RGB888);
  sdlfront::Renderer keeping(kept.sdl, COOLFIX_TEST_CONTENT);
  keeping.art().setOpaqueFormat(SDL_PIXELFORMAT_RGB888);
  auto& o = t->objects();
  o.find("Faded")->sprite->tint = {0.9f, 0.5f, 0.3f, 0.6f};
  const float rocking[] = {-5.0f, -2.5f, 0.5f, 2.5f, 5.0f};
  for (int f = 0; f < 30; ++f) {
    t.frames(1);
    t->hierarchy().setRotation(*o.find("Rocking"), rocking[f % 5]);
    // Across the tilted ones, so each is redrawn in part over and over.
    t->hierarchy().setPosition(*o.find("Passing"), {-4.0f + 0.3f * f, 1.0f - 0.05f * f, 0});
    const long at = keptAgainstWhole(kept, keeping, whole, *t, SDL_PIXELFORMAT_RGB888);
    ASSERT_EQ(at, -1) << "frame " << f << " differs at x=" << at % W << " y=" << at / W;
  }
}

// Under an opaque picture nothing is redrawn: it must hide only what it covers, and only when nothing shows
// through.
TEST(KeptFrame, AnOpaquePictureHidesOnlyWhatItCovers) {
  TestWorld t;
  std::string err;
  // "halves" is opaque at sizes that split it on a whole pixel: laid plain, faded, turned and flipped over
  // pictures that move under and past them.
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[6,6]}},
      {"name":"Under1","pos":[-3,1,0],"sprite":{"image":"square","size":[0.8,0.8],"sorting":1}},
      {"name":"Under2","pos":[2,-1,0],"sprite":{"image":"square","size":[0.8,0.8],"sorting":1}},
      {"name":"Plain","pos":[-2,1,0],"sprite":{"image":"halves","size":[1.6,1.6],"sorting":2}},
      {"name":"Faded","pos":[1,1,0],"sprite":{"image":"halves","size":[1.6,1.6],"sorting":2}},
      {"name":"Turned","pos":[-1,-1,0],"rot":45,"sprite":{"image":"halves","size":[1.2,1.2],"sorting":2}},
      {"name":"Flipped","pos":[2,-1,0],"scale":[-1,1,1],"sprite":{"image":"halves","size":[1.6,1.6],"sorting":2}}]})",
                         &err))
      << err;
  Target kept(SDL_PIXELFORMAT_RGB888), whole(SDL_PIXELFORMAT_RGB888);
  sdlfront::Renderer keeping(kept.sdl, COOLFIX_TEST_CONTENT);
  keeping.art().setOpaqueFormat(SDL_PIXELFORMAT_RGB888);
  auto& o = t->objects();
  o.find("Faded")->sprite->tint.a = 0.5f;
  for (int f = 0; f < 80; ++f) {
    t.frames(1);
    // Each passes under two of them, and is alone between.
    t->hierarchy().setPosition(*o.find("Under1"), {-3.0f + 0.06f * f, 1.0f, 0});
    t->hierarchy().setPosition(*o.find("Under2"), {2.5f - 0.06f * f, -1.0f, 0});
    const long at = keptAgainstWhole(kept, keeping, whole, *t, SDL_PIXELFORMAT_RGB888);
    ASSERT_EQ(at, -1) << "frame " << f << " differs at x=" << at % W << " y=" << at / W;
  }
}

TEST(DirtyRegion, MergesWhatMeetsAndStaysWithinItsCap) {
  sdlfront::DirtyRegion d;
  d.add({0, 0, 0, 5});  // empty: nothing
  EXPECT_TRUE(d.rects().empty());
  d.add({0, 0, 10, 10});
  d.add({10, 0, 10, 10});  // touching: one rectangle
  ASSERT_EQ(d.rects().size(), 1u);
  EXPECT_EQ(d.rects()[0].w, 20);
  // Two apart, then one bridging them: all three become one.
  d.clear();
  d.add({0, 0, 5, 5});
  d.add({20, 0, 5, 5});
  EXPECT_EQ(d.rects().size(), 2u);
  d.add({4, 0, 17, 2});
  ASSERT_EQ(d.rects().size(), 1u);
  EXPECT_EQ(d.area(), 25 * 5);
  // Many specks far apart: never more than the cap, every speck still covered, and no overlap counted twice.
  d.clear();
  for (int i = 0; i < 40; ++i) d.add({(i % 8) * 100, (i / 8) * 100, 3, 3});
  EXPECT_LE(d.rects().size(), sdlfront::DirtyRegion::MAX_RECTS);
  for (int i = 0; i < 40; ++i) {
    SDL_Rect speck{(i % 8) * 100, (i / 8) * 100, 3, 3}, in;
    bool covered = false;
    for (const SDL_Rect& r : d.rects())
      covered |= SDL_IntersectRect(&speck, &r, &in) && in.w == 3 && in.h == 3;
    EXPECT_TRUE(covered) << "speck " << i;
  }
  for (size_t a = 0; a < d.rects().size(); ++a)
    for (size_t b = a + 1; b < d.rects().size(); ++b)
      EXPECT_FALSE(SDL_HasIntersection(&d.rects()[a], &d.rects()[b]));
}

}  // namespace
