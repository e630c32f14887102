// A rasterised picture kept compressed until it is drawn: flat vector art packs to a few percent of its
// pixels.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace sdlfront {

class PackedPicture {
 public:
  PackedPicture() = default;
  // Packs the surface's pixels, or only `part` of them when every pixel outside it is zeros; the surface
  // stays the caller's. Empty when it cannot be packed.
  static PackedPicture pack(const SDL_Surface& s, std::optional<SDL_Rect> part = {});
  // The whole picture again, as a new surface in its own format; null when empty or damaged.
  SDL_Surface* unpack() const;
  // The packed part's pixels, written to `pixels` in rows `pitch` bytes apart; false when empty or damaged.
  bool unpackPart(void* pixels, int pitch) const;
  // The first packed pixel of a 32-bit picture, the rest left packed: all a picture of one colour needs.
  // False when empty or damaged.
  bool firstPixel(Uint32& pixel) const;
  bool empty() const { return w_ == 0; }
  int w() const { return w_; }
  int h() const { return h_; }
  Uint32 format() const { return format_; }
  // Where the packed pixels lie in the w x h picture: all of it unless packed in part.
  const SDL_Rect& part() const { return part_; }
  size_t packedBytes() const { return bytes_.size(); }

 private:
  int w_ = 0, h_ = 0;
  SDL_Rect part_{0, 0, 0, 0};
  Uint32 format_ = SDL_PIXELFORMAT_UNKNOWN;
  std::string bytes_;
};

}  // namespace sdlfront
