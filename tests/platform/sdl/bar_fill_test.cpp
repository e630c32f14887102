// A background that fills the bars: at 4:3 the bars above and below the 16:9 view show its picture, and what
// a scene parks just outside the view stays out of them.
#include <SDL.h>
#include <SDL_image.h>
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

// A 160x120 shot: the view 160x90 with 15 pixel bars above and below; the background red on its left half,
// blue on its right, and a teal square parked just above the view on the left.
SDL_Surface* shot(bool fills, const std::string& file) {
  TestWorld t;
  std::string err;
  EXPECT_TRUE(
      t.loadJson(std::string(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":0.5}},
      {"name":"Background","sprite":{"image":"halves","size":[1.778,1],"fillsBars":)") +
                     (fills ? "true" : "false") + R"(}},
      {"name":"Parked","pos":[-0.5,0.82],"sprite":{"image":"square","size":[0.6,0.6],"sorting":5}}]})",
                 &err))
      << err;
  t.frames(1);
  EXPECT_TRUE(sdlfront::renderToPng(*t, COOLFIX_TEST_CONTENT, file, 160, 120));
  return IMG_Load(file.c_str());
}

TEST(BarFill, TheBarsShowTheBackgroundButNotWhatIsParked) {
  const testing_support::TempDir dir("coolfix-bars");
  SDL_Surface* filled = shot(true, (dir / "filled.png").string());
  ASSERT_NE(filled, nullptr);
  // Above and below the view's left half, over and beside the parked square: red, a little darker.
  for (auto [x, y] : {std::pair{20, 3}, std::pair{35, 10}, std::pair{20, 116}}) {
    const Rgb c = pixelOf(filled, x, y);
    EXPECT_GT(c.r, 120) << x << "," << y;
    EXPECT_LT(c.g, 60) << x << "," << y;
  }
  // Under the right half, blue.
  EXPECT_GT(pixelOf(filled, 140, 116).b, 120);
  // The view itself is as drawn: the background's own red.
  EXPECT_GT(pixelOf(filled, 20, 60).r, 240);
  SDL_FreeSurface(filled);
  // Without the property the bars stay black.
  SDL_Surface* plain = shot(false, (dir / "plain.png").string());
  ASSERT_NE(plain, nullptr);
  const Rgb c = pixelOf(plain, 20, 3);
  EXPECT_LT(c.r + c.g + c.b, 10);
  SDL_FreeSurface(plain);
}

}  // namespace
