// Pictures packed while they wait for their scene come back pixel for pixel, whatever their rows' padding.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/packed_picture.h"

namespace {

TEST(PackedPicture, UnpacksToTheSamePixelsAndFormat) {
  constexpr int W = 37, H = 23;
  for (int pad : {0, 12}) {
    SCOPED_TRACE(pad);
    // A gradient with a flat band and a few lone pixels: runs, references to the row above and literals.
    const int pitch = W * 4 + pad;
    std::vector<Uint8> pixels(size_t(pitch) * H, 0xEE);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Uint32 px = y < 8 ? 0xFF204060u : (0x80000000u | Uint32(x * 7) << 8 | Uint32(y * 11)) ^ Uint32(x == y);
        std::memcpy(&pixels[size_t(y) * pitch + size_t(x) * 4], &px, 4);
      }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), W, H, 32, pitch, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    const auto packed = sdlfront::PackedPicture::pack(*s);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.packedBytes(), size_t(W) * H * 4);
    SDL_Surface* back = packed.unpack();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format->format, Uint32(SDL_PIXELFORMAT_ABGR8888));
    ASSERT_EQ(back->w, W);
    ASSERT_EQ(back->h, H);
    for (int y = 0; y < H; ++y)
      EXPECT_EQ(std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch, &pixels[size_t(y) * pitch], W * 4), 0)
          << "row " << y;
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
  }
}

TEST(PackedPicture, NothingPackedUnpacksToNothing) { EXPECT_EQ(sdlfront::PackedPicture().unpack(), nullptr); }

}  // namespace
