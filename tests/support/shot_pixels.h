// Reading back an offscreen shot: one pixel's colour, from a surface or from the PNG it was written to.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

struct Rgb {
  int r, g, b;
};

inline Rgb pixelOf(SDL_Surface* s, int x, int y) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  const Uint8* p = static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * 4;
  Rgb out{p[0], p[1], p[2]};
  SDL_FreeSurface(c);
  return out;
}

inline Rgb pixelOf(const std::string& file, int x, int y) {
  SDL_Surface* s = IMG_Load(file.c_str());
  EXPECT_NE(s, nullptr) << file;
  if (!s) return {};
  const Rgb out = pixelOf(s, x, y);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace testing_support
