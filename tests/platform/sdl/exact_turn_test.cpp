// A picture turned by ExactTurn lands pixel for pixel where and as SDL's software renderer lays it: any step
// of SDL's arithmetic done otherwise shows as a changed pixel on a turning fan.
#include "platform/sdl/exact_turn.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A software renderer that draws into a surface of its own, so a test can read the finished pixels
// straight from memory. The surface is declared before the renderer because members are built in
// that order and the renderer is made from the surface.
struct Target {
  SDL_Surface* surface;
  SDL_Renderer* r;
  explicit Target(Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, format)),
        r(SDL_CreateSoftwareRenderer(surface)) {
    // What is under the picture shows through its translucent pixels.
    auto* px = static_cast<Uint32*>(surface->pixels);
    // The product wraps at 32 bits and the shift keeps its top 24, so neighbouring pixels differ
    // widely: pixel 0 is 0x00808080, pixel 1 is 0x00808080 + 0x009E3779 = 0x011EB7F9. It depends
    // on nothing but i, so two targets of one format start out identical and can be compared.
    for (int i = 0; i < 320 * 200; ++i) px[i] = 0x00808080u + static_cast<Uint32>(i * 2654435761u >> 8);
  }
  ~Target() {
    // The renderer goes first, since it draws into the surface.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
  std::vector<Uint32> pixels() {
    // SDL may queue draws, so they are carried out before the surface is read. A row is 320 * 4
    // bytes with no padding, which lets the whole surface be copied as one run.
    SDL_RenderFlush(r);
    const auto* px = static_cast<const Uint32*>(surface->pixels);
    return {px, px + 320 * 200};
  }
};

// A picture with clear margins round a noisy middle, every alpha from clear to opaque in it.
std::vector<Uint32> picture(int w, int h, const SDL_Rect& shown, unsigned seed) {
  std::mt19937 rng(seed);
  // Whatever lies outside the shown part stays zero, which is fully transparent.
  std::vector<Uint32> px(static_cast<size_t>(w) * h, 0);
  for (int y = shown.y; y < shown.y + shown.h; ++y)
    for (int x = shown.x; x < shown.x + shown.w; ++x) {
      Uint32 v = rng();
      if (x % 7 == 0) v &= 0x00ffffffu;  // clear
      // This comes after the clearing, so it wins where both apply: at x=7, y=5 the pixel is
      // opaque, at x=7, y=6 it is clear.
      if (y % 5 == 0) v |= 0xff000000u;  // opaque
      px[static_cast<size_t>(y) * w + x] = v;
    }
  return px;
}

// Uploads only the given part of a picture whose rows are pitchPx pixels long. The source pointer
// starts at the part's first pixel (part at 9,5 in a picture 96 wide: 5 * 96 + 9 = 489), and the
// full row length as pitch steps over what lies to either side.
SDL_Texture* streaming(SDL_Renderer* r, Uint32 format, const std::vector<Uint32>& px, int pitchPx,
                       const SDL_Rect& part) {
  SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, part.w, part.h);
  SDL_UpdateTexture(t, nullptr, &px[static_cast<size_t>(part.y) * pitchPx + part.x], pitchPx * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

struct Mods {
  Uint8 r, g, b, a;
};

// One way of laying a picture. The size and the destination are those of the whole picture, even
// when the texture handed to ExactTurn holds only a part of it.
struct Case {
  std::string name;
  int w, h;
  SDL_FRect dst;
  double deg;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_ScaleMode scaling = SDL_ScaleModeLinear;
  Mods mods{255, 255, 255, 255};
  bool cropped = false;
  bool clipped = false;
};

TEST(ExactTurn, LaysATurnedPictureAsSdlDoes) {
  const auto H = SDL_FLIP_HORIZONTAL, V = SDL_FLIP_VERTICAL, NONE = SDL_FLIP_NONE;
  const auto BOTH = static_cast<SDL_RendererFlip>(H | V);
  const auto LINEAR = SDL_ScaleModeLinear, NEAREST = SDL_ScaleModeNearest;
  const Mods PLAIN{255, 255, 255, 255};
  const std::vector<Case> cases = {
      {"a fan a few degrees on", 130, 130, {95.0f, 35.0f, 130, 130}, 4.25},
      {"odd sizes, half pixels", 37, 52, {100.5f, 60.25f, 37, 52}, 33.3},
      {"a rocking button, tinted and faded",
       108,
       52,
       {20.7f, 90.2f, 108.4f, 52.9f},
       -5.0,
       NONE,
       LINEAR,
       {255, 200, 90, 128}},
      {"past a quarter turn", 64, 40, {150, 80, 64, 40}, 91.7},
      {"nearly a half turn", 64, 40, {150, 80, 64, 40}, 179.99},
      {"more than a whole turn", 50, 50, {10, 10, 50, 50}, 365.5},
      {"a hair off level", 90, 30, {60, 30, 90, 30}, 0.0001},
      {"mirrored", 60, 44, {40, 40, 60, 44}, 12.0, H},
      {"upside down", 60, 44, {40, 40, 60, 44}, -27.0, V},
      {"both ways", 60, 44, {40, 40, 60, 44}, 200.0, BOTH},
      {"mirrored at no angle", 60, 44, {40, 40, 60, 44}, 0.0, H},
      {"a quarter turn", 60, 44, {40.5f, 40, 60, 44}, 90.0},
      {"a half turn, upside down", 60, 44, {40, 40.5f, 60, 44}, 180.0, V},
      {"three quarters back, mirrored", 61, 44, {40, 40, 61, 44}, -270.0, H},
      {"a whole turn, both ways", 60, 45, {40, 40, 60, 45}, 360.0, BOTH, NEAREST},
      {"unfiltered", 70, 50, {120, 70, 70, 50}, 21.5, NONE, NEAREST},
      {"unfiltered, mirrored", 70, 50, {120, 70, 70, 50}, -48.0, BOTH, NEAREST},
      {"off the top left", 80, 80, {-30.6f, -41.2f, 80, 80}, 17.0},
      {"off the bottom right", 80, 80, {270.3f, 160.8f, 80, 80}, 63.0},
      {"kept without its clear margins", 96, 80, {110, 60, 96, 80}, 8.5, NONE, LINEAR, PLAIN, true},
      {"through a clip", 96, 80, {110, 60, 96, 80}, -71.0, H, LINEAR, {200, 255, 255, 230}, true, true},
      {"grown as it turns", 40, 30, {100.2f, 50.7f, 52.6f, 39.2f}, 14.0},
      {"shrunk as it turns, unfiltered", 64, 64, {60, 60, 47.3f, 47.3f}, -33.0, NONE, NEAREST},
      {"shrunk without its margins, tinted",
       96,
       80,
       {110, 60, 70.5f, 58.1f},
       23.0,
       V,
       LINEAR,
       {90, 255, 140, 200},
       true},
      {"stretched a quarter turn, mirrored", 50, 30, {90, 70, 61, 35}, 90.0, H},
  };
  for (Uint32 targetFormat : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
    for (Uint32 pictureFormat : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888})
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (targetFormat == SDL_PIXELFORMAT_RGB888 ? ", onto RGB" : ", onto ARGB") +
                     (pictureFormat == SDL_PIXELFORMAT_ABGR8888 ? " from ABGR" : " from ARGB"));
        const SDL_Rect all{0, 0, c.w, c.h};
        // A 96x80 picture keeps {9, 5, 76, 68}, leaving margins of 9 left, 11 right, 5 above and 7
        // below. As they are unequal, a flip that took one side's margin for the other's would
        // shift the picture.
        const SDL_Rect shown = c.cropped ? SDL_Rect{9, 5, c.w - 20, c.h - 12} : all;
        const auto px = picture(c.w, c.h, shown, static_cast<unsigned>(c.w * 31 + c.h));
        const SDL_Rect clip{70, 50, 90, 60};
        Target sdl(targetFormat), ours(targetFormat);
        // SDL is given the picture with its margins, ExactTurn only the shown part; the margins
        // are transparent, so both must come out the same.
        SDL_Texture* whole = streaming(sdl.r, pictureFormat, px, c.w, all);
        SDL_Texture* held = streaming(ours.r, pictureFormat, px, c.w, shown);
        for (auto [r, t] : {std::pair{sdl.r, whole}, std::pair{ours.r, held}}) {
          SDL_SetTextureScaleMode(t, c.scaling);
          SDL_SetTextureColorMod(t, c.mods.r, c.mods.g, c.mods.b);
          SDL_SetTextureAlphaMod(t, c.mods.a);
          if (c.clipped) SDL_RenderSetClipRect(r, &clip);
        }
        // With no centre given, SDL turns about the middle of the destination.
        SDL_RenderCopyExF(sdl.r, whole, nullptr, &c.dst, c.deg, nullptr, c.flip);
        sdlfront::ExactTurn turn;
        // An empty rectangle says that the texture holds the whole picture.
        ASSERT_TRUE(turn.draw(ours.r, held, c.w, c.h, c.cropped ? shown : SDL_Rect{0, 0, 0, 0}, c.dst, c.deg,
                              c.flip));
        const auto want = sdl.pixels(), got = ours.pixels();
        int differing = 0;
        // Counting the differing pixels keeps a failure to one number instead of a dump of 64000
        // values.
        for (size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
        EXPECT_EQ(differing, 0);
        // Two untouched targets would match as well, so the result must also differ from a fresh
        // background.
        EXPECT_NE(want, Target(targetFormat).pixels()) << "the case draws nothing";
        // Destroying a renderer frees its textures too, so these go before the targets leave
        // scope.
        SDL_DestroyTexture(whole);
        SDL_DestroyTexture(held);
      }
}

// Texts (ARGB) and art (ABGR) turning in the same frames, at sizes that come and go, keep what they turn into
// bounded: a texture for each order, grown only to the largest turn, and none kept past a megapixel.
TEST(ExactTurn, WhatItTurnsIntoStaysTheSizeOfTheLargestTurn) {
  Target t(SDL_PIXELFORMAT_RGB888);
  const auto px = picture(60, 60, SDL_Rect{0, 0, 60, 60}, 9);
  SDL_Texture* art = streaming(t.r, SDL_PIXELFORMAT_ABGR8888, px, 60, SDL_Rect{0, 0, 60, 60});
  SDL_Texture* text = streaming(t.r, SDL_PIXELFORMAT_ARGB8888, px, 60, SDL_Rect{0, 0, 60, 60});
  sdlfront::ExactTurn turn;
  const SDL_Rect none{0, 0, 0, 0};
  for (int i = 0; i < 200; ++i) {
    // Sizes run from 30 to 69 and start over every 40 rounds. The fractions added to the angles
    // keep them off whole turns, which draw refuses for an unflipped picture.
    const float size = 30.0f + static_cast<float>(i % 40);
    ASSERT_TRUE(turn.draw(t.r, art, 60, 60, none, {40, 40, size, size}, i * 1.5 + 0.5, SDL_FLIP_NONE));
    ASSERT_TRUE(turn.draw(t.r, text, 60, 60, none, {40, 40, 60, 60}, -i * 2.5 - 0.7, SDL_FLIP_NONE));
  }
  // At most the largest turned box (69 pixels at 45 degrees is 98 across) with the room spared, in each
  // order.
  EXPECT_LE(turn.scratchPixels(), size_t(2) * 116 * 116);
  // One zoomed far in is drawn as SDL draws it, then let go of.
  const SDL_FRect zoomed{-700, -800, 1500, 1500};
  ASSERT_TRUE(turn.draw(t.r, art, 60, 60, none, zoomed, 30, SDL_FLIP_NONE));
  // The bound is now half of the earlier one: room for a single order.
  EXPECT_LE(turn.scratchPixels(), size_t(116) * 116);
  Target sdl(SDL_PIXELFORMAT_RGB888), ours(SDL_PIXELFORMAT_RGB888);
  SDL_Texture* bigSdl = streaming(sdl.r, SDL_PIXELFORMAT_ABGR8888, px, 60, SDL_Rect{0, 0, 60, 60});
  SDL_Texture* bigOurs = streaming(ours.r, SDL_PIXELFORMAT_ABGR8888, px, 60, SDL_Rect{0, 0, 60, 60});
  SDL_RenderCopyExF(sdl.r, bigSdl, nullptr, &zoomed, 30, nullptr, SDL_FLIP_NONE);
  // A fresh ExactTurn has no earlier turns to hold on to, so its count must be exactly zero.
  sdlfront::ExactTurn once;
  ASSERT_TRUE(once.draw(ours.r, bigOurs, 60, 60, none, zoomed, 30, SDL_FLIP_NONE));
  EXPECT_EQ(once.scratchPixels(), 0u);
  EXPECT_EQ(ours.pixels(), sdl.pixels());
  SDL_DestroyTexture(bigSdl);
  SDL_DestroyTexture(bigOurs);
  SDL_DestroyTexture(art);
  SDL_DestroyTexture(text);
}

// A refusal is a false return with the target left untouched, so a caller can still have SDL draw
// the picture. Each call after the first uses 20 degrees, so the angle is not what gets it
// refused.
TEST(ExactTurn, LeavesToSdlWhatItCannotLayTheSameWay) {
  Target t(SDL_PIXELFORMAT_RGB888);
  const auto px = picture(40, 40, SDL_Rect{0, 0, 40, 40}, 3);
  SDL_Texture* tex = streaming(t.r, SDL_PIXELFORMAT_ABGR8888, px, 40, SDL_Rect{0, 0, 40, 40});
  // The surface borrows the pixels of px rather than copying them, so px must outlive it. 160 is
  // the row length in bytes, 40 * 4.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(px.data()), 40, 40, 32, 160,
                                                      SDL_PIXELFORMAT_ABGR8888);
  SDL_Texture* fixed = SDL_CreateTextureFromSurface(t.r, s);
  // Blended like the streaming texture, so the blend mode cannot be the reason for the refusal.
  SDL_SetTextureBlendMode(fixed, SDL_BLENDMODE_BLEND);
  const SDL_Rect none{0, 0, 0, 0};
  sdlfront::ExactTurn turn;
  const auto before = t.pixels();
  EXPECT_FALSE(turn.draw(t.r, tex, 40, 40, none, {10, 10, 40, 40}, 360, SDL_FLIP_NONE)) << "a plain copy";
  EXPECT_FALSE(turn.draw(t.r, fixed, 40, 40, none, {10, 10, 40, 40}, 20, SDL_FLIP_NONE)) << "not lockable";
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  EXPECT_FALSE(turn.draw(t.r, tex, 40, 40, none, {10, 10, 40, 40}, 20, SDL_FLIP_NONE)) << "laid, not blended";
  // Blending is restored so that the renderer's scale alone is put to the test next.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_RenderSetScale(t.r, 2, 2);
  EXPECT_FALSE(turn.draw(t.r, tex, 40, 40, none, {10, 10, 40, 40}, 20, SDL_FLIP_NONE)) << "a scaled renderer";
  EXPECT_EQ(t.pixels(), before);
  SDL_DestroyTexture(fixed);
  SDL_FreeSurface(s);
  SDL_DestroyTexture(tex);
}

}  // namespace
