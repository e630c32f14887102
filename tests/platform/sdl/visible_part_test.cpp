// A scaled copy reaching past the output is drawn only where it shows: every pixel must still show the source
// pixel SDL's whole copy shows there, or one beside it, and the copy must stay inside the output.
#include "platform/sdl/visible_part.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int W = 320, H = 180, TW = 410, TH = 181;

// Each pixel of the picture says where it is: column in the high bits, row in the low ones.
Uint32 code(int x, int y) {
  return Uint32(x) << 12 | Uint32(y);
}

struct Output {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* picture = nullptr;
  Output() {
    SDL_Surface* p = SDL_CreateRGBSurfaceWithFormat(0, TW, TH, 32, SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < TH; ++y)
      for (int x = 0; x < TW; ++x) static_cast<Uint32*>(p->pixels)[y * p->pitch / 4 + x] = code(x, y);
    picture = SDL_CreateTextureFromSurface(sdl, p);
    SDL_FreeSurface(p);
    SDL_SetRenderDrawColor(sdl, 0xFF, 0xFF, 0xFF, 0xFF);  // a code no picture pixel has
    SDL_RenderClear(sdl);
  }
  ~Output() {
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  Uint32 at(int x, int y) const {
    return static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
  }
};

TEST(VisiblePart, ShowsWhatTheWholeCopyShowsWithinAPixel) {
  struct Case {
    const char* name;
    SDL_FRect dst;
  };
  const Case cases[] = {
      {"zoomed past every edge", {-24.6f, -11.3f, 369.0f, 203.4f}},
      {"past the left edge only", {-57.2f, 10.0f, 451.0f, 160.0f}},
      {"shrunk, past the bottom", {30.5f, 120.25f, 205.0f, 90.5f}},
      {"grown well past the right", {200.0f, -40.0f, 820.0f, 362.0f}},
  };
  for (const Case& c : cases) {
    Output whole, part;
    SDL_RenderCopyF(whole.sdl, whole.picture, nullptr, &c.dst);
    SDL_Rect src;
    SDL_FRect to;
    ASSERT_TRUE(sdlfront::visiblePart(c.dst, TW, TH, W, H, src, to)) << c.name;
    EXPECT_TRUE(to.x >= 0 && to.y >= 0 && to.x + to.w <= W && to.y + to.h <= H)
        << c.name << ": leaves the output";
    SDL_RenderCopyF(part.sdl, part.picture, &src, &to);
    SDL_RenderPresent(whole.sdl);
    SDL_RenderPresent(part.sdl);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Uint32 a = whole.at(x, y), b = part.at(x, y);
        if (a == b) continue;
        ASSERT_TRUE(a != 0xFFFFFF && b != 0xFFFFFF) << c.name << ": drawn by one only, at " << x << "," << y;
        const int dx = std::abs(int(a >> 12) - int(b >> 12)), dy = std::abs(int(a & 0xFFF) - int(b & 0xFFF));
        ASSERT_TRUE(dx <= 1 && dy <= 1) << c.name << ": at " << x << "," << y << " shows a pixel " << dx
                                        << " columns and " << dy << " rows from the whole copy's";
      }
  }
  SDL_Rect src;
  SDL_FRect to;
  EXPECT_FALSE(sdlfront::visiblePart({-500, 0, 400, 100}, TW, TH, W, H, src, to)) << "wholly outside";
}

}  // namespace
