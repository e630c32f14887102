// The offscreen renderer as the bot's screenshots use it: a sprite's scrolled picture wraps inside its rect.
#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "support/shot_pixels.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

using testing_support::pixelOf;
using testing_support::Rgb;
using testing_support::TestWorld;

// One unit square of the two-coloured picture (red left half, blue right half) at the centre of a 120x120
// shot.
Rgb shot(float offset, const std::string& file) {
  TestWorld t;
  std::string err;
  EXPECT_TRUE(
      t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":0.5,"aspect":1}},
      {"name":"Strip","sprite":{"image":"halves","size":[1,1],"textureOffset":[)" +
                     std::to_string(offset) + R"(,0]}}]})",
                 &err))
      << err;
  t.frames(1);
  EXPECT_TRUE(sdlfront::renderToPng(*t, COOLFIX_TEST_CONTENT, file, 120, 120));
  SDL_Surface* s = IMG_Load(file.c_str());
  EXPECT_NE(s, nullptr);
  if (!s) return {};
  Rgb left = pixelOf(s, 20, 60);
  SDL_FreeSurface(s);
  return left;
}

TEST(Offscreen, AScrolledPictureWrapsInsideItsRect) {
  const testing_support::TempDir dir("coolfix-offscreen");
  Rgb still = shot(0, (dir / "still.png").string());
  EXPECT_GT(still.r, 200);
  EXPECT_LT(still.b, 60);
  // Half a picture on, the right half's blue has come round to the left.
  Rgb half = shot(0.5f, (dir / "half.png").string());
  EXPECT_LT(half.r, 60);
  EXPECT_GT(half.b, 200);
  // A whole picture on is the same as none.
  Rgb whole = shot(1.0f, (dir / "whole.png").string());
  EXPECT_GT(whole.r, 200);
}

}  // namespace
