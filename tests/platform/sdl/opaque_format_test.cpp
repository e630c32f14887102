// Opaque art is kept in the window's own pixel format, so copying it moves rows instead of converting each
// pixel; whatever is done to it, the frame must come out as it does from the art in the rasteriser's format.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/renderer.h"
#include "support/draw_target.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;
using Target = testing_support::DrawTarget;

TEST(OpaqueFormat, ArtKeptInTheWindowsFormatDrawsTheSameFrames) {
  TestWorld t;
  std::string err;
  // "halves" is opaque, red and blue, so a swapped channel shows; "square" has transparent corners.
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[10.7,6]}},
      {"name":"Tinted","pos":[-3,1,0],"sprite":{"image":"halves","size":[1.5,1.5],"sorting":1}},
      {"name":"Fading","pos":[-1,1,0],"sprite":{"image":"halves","size":[1.5,1.5],"sorting":2}},
      {"name":"Turning","pos":[1.5,1,0],"sprite":{"image":"halves","size":[1.7,1.1],"sorting":3}},
      {"name":"Pulsing","pos":[-2,-1.5,0],"sprite":{"image":"halves","size":[1.2,1.2],"sorting":4}},
      {"name":"Over","pos":[0,-1,0],"sprite":{"image":"square","size":[2,2],"sorting":5}}]})",
                         &err))
      << err;
  Target native(SDL_PIXELFORMAT_RGB888), rasters(SDL_PIXELFORMAT_RGB888);
  sdlfront::Renderer inNative(native.sdl, COOLFIX_TEST_CONTENT), inRasters(rasters.sdl, COOLFIX_TEST_CONTENT);
  inNative.art().setOpaqueFormat(SDL_PIXELFORMAT_RGB888);
  // Its art is prepared ahead, packed in that format, as the window's is; the other's is rasterised when
  // drawn.
  inNative.prepare(*t, Target::VIEW);
  auto& o = t->objects();
  o.find("Tinted")->sprite->tint = {0.9f, 0.4f, 0.2f, 1.0f};
  for (int f = 0; f < 12; ++f) {
    t.frames(1);
    o.find("Fading")->sprite->tint.a = 0.2f + 0.07f * f;
    t->hierarchy().setRotation(*o.find("Turning"), 11.0f * f);
    o.find("Pulsing")->localScale = {1.0f + 0.09f * f, 1.0f + 0.04f * f, 1};
    t->hierarchy().setPosition(*o.find("Over"), {-2.0f + 0.4f * f, -1, 0});
    native.draw(inNative, *t);
    rasters.draw(inRasters, *t);
    const long at = native.firstDifference(rasters);
    ASSERT_EQ(at, -1) << "frame " << f << " differs at x=" << at % Target::W << " y=" << at / Target::W;
  }
}

}  // namespace
