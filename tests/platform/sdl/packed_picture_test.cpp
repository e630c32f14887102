// Pictures packed while they wait for their scene come back pixel for pixel, whatever their rows' padding,
// and in part when their margins are clear.
#include "platform/sdl/packed_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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
        const Uint32 px =
            y < 8 ? 0xFF204060u : (0x80000000u | Uint32(x * 7) << 8 | Uint32(y * 11)) ^ Uint32(x == y);
        std::memcpy(&pixels[size_t(y) * pitch + size_t(x) * 4], &px, 4);
      }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), W, H, 32, pitch, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    const auto packed = sdlfront::PackedPicture::pack(*s);
    ASSERT_FALSE(packed.empty());
    EXPECT_LT(packed.packedBytes(), size_t(W) * H * 4);
    Uint32 first = 0;
    ASSERT_TRUE(packed.firstPixel(first));
    EXPECT_EQ(first, 0xFF204060u);
    SDL_Surface* back = packed.unpack();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format->format, Uint32(SDL_PIXELFORMAT_ABGR8888));
    ASSERT_EQ(back->w, W);
    ASSERT_EQ(back->h, H);
    for (int y = 0; y < H; ++y)
      EXPECT_EQ(
          std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch, &pixels[size_t(y) * pitch], W * 4),
          0)
          << "row " << y;
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
  }
}

// Packed without its clear margins, a picture unpacks whole with them clear again, or as the part alone into
// rows of any pitch; a part reaching outside the picture does not pack.
TEST(PackedPicture, PacksAPartAndUnpacksTheWholeOrThePart) {
  constexpr int W = 40, H = 30;
  const SDL_Rect part{7, 5, 21, 13};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ABGR8888);
  ASSERT_NE(s, nullptr);
  for (int y = part.y; y < part.y + part.h; ++y)
    for (int x = part.x; x < part.x + part.w; ++x) {
      const Uint32 px = 0xFF000000u | Uint32(x) << 8 | Uint32(y);
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &px, 4);
    }
  const auto packed = sdlfront::PackedPicture::pack(*s, part);
  ASSERT_FALSE(packed.empty());
  EXPECT_TRUE(SDL_RectEquals(&packed.part(), &part));
  EXPECT_EQ(packed.w(), W);
  SDL_Surface* back = packed.unpack();
  ASSERT_NE(back, nullptr);
  for (int y = 0; y < H; ++y)
    EXPECT_EQ(std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch,
                          static_cast<Uint8*>(s->pixels) + y * s->pitch, W * 4),
              0)
        << "row " << y;
  const int pitch = part.w * 4 + 8;
  std::vector<Uint8> rows(size_t(pitch) * part.h, 0xEE);
  ASSERT_TRUE(packed.unpackPart(rows.data(), pitch));
  for (int y = 0; y < part.h; ++y) {
    const Uint8* was = static_cast<Uint8*>(s->pixels) + (part.y + y) * s->pitch + part.x * 4;
    EXPECT_EQ(std::memcmp(&rows[size_t(y) * pitch], was, part.w * 4), 0) << "part row " << y;
  }
  EXPECT_TRUE(sdlfront::PackedPicture::pack(*s, SDL_Rect{30, 20, 11, 5}).empty());
  SDL_FreeSurface(back);
  SDL_FreeSurface(s);
}

TEST(PackedPicture, NothingPackedUnpacksToNothing) {
  EXPECT_EQ(sdlfront::PackedPicture().unpack(), nullptr);
  Uint32 first = 0;
  EXPECT_FALSE(sdlfront::PackedPicture().firstPixel(first));
}

}  // namespace
