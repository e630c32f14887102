// A 320x180 software target the window's renderer draws into as it draws a window, for pixel-exact checks.
#pragma once

#include <SDL.h>

#include <cstring>

#include "engine/world.h"
#include "platform/sdl/renderer.h"

namespace testing_support {

struct DrawTarget {
  static constexpr int W = 320, H = 180;
  static constexpr SDL_Rect VIEW{0, 0, W, H};

  SDL_Surface* surface;
  SDL_Renderer* sdl;
  // A window's surface has no alpha: SDL_PIXELFORMAT_RGB888 draws as one does.
  explicit DrawTarget(Uint32 format = SDL_PIXELFORMAT_ARGB8888)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, format)),
        sdl(SDL_CreateSoftwareRenderer(surface)) {}
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;
  ~DrawTarget() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  // As the window draws a frame: the world over the frame drawn before.
  void draw(sdlfront::Renderer& r, engine::World& w) {
    r.draw(w, VIEW);
    SDL_RenderPresent(sdl);
  }
  Uint32 at(int x, int y) const {
    Uint32 px;
    std::memcpy(&px, row(y) + x * 4, 4);
    return px;
  }
  const Uint8* row(int y) const { return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch; }
  // The first pixel, as y * W + x, where the two differ; -1 when they are alike. Without alpha, the fourth
  // byte shows nowhere, and blits leave it as they please.
  long firstDifference(const DrawTarget& o) const {
    const SDL_PixelFormat& f = *surface->format;
    const Uint32 shown = f.Amask ? ~0u : f.Rmask | f.Gmask | f.Bmask;
    for (int y = 0; y < H; ++y)
      if (std::memcmp(row(y), o.row(y), W * 4) != 0)
        for (int x = 0; x < W; ++x)
          if ((at(x, y) ^ o.at(x, y)) & shown) return long(y) * W + x;
    return -1;
  }
  bool same(const DrawTarget& o) const { return firstDifference(o) == -1; }
};

}  // namespace testing_support
