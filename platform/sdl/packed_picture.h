// A rasterised picture kept compressed until it is drawn: flat vector art packs to a few percent of its
// pixels.
#pragma once

#include <SDL.h>

#include <string>

namespace sdlfront {

class PackedPicture {
 public:
  PackedPicture() = default;
  // Packs the surface's pixels; the surface stays the caller's. Empty when it cannot be packed.
  static PackedPicture pack(const SDL_Surface& s);
  // The picture again, as a new surface in its own format; null when empty or damaged.
  SDL_Surface* unpack() const;
  bool empty() const { return w_ == 0; }
  int w() const { return w_; }
  int h() const { return h_; }
  size_t packedBytes() const { return bytes_.size(); }

 private:
  int w_ = 0, h_ = 0;
  Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
  std::string bytes_;
};

}  // namespace sdlfront
