#include "platform/sdl/packed_picture.h"

#include <lz4.h>

#include <cstring>
#include <memory>
#include <vector>

namespace sdlfront {

PackedPicture PackedPicture::pack(const SDL_Surface& s) {
  PackedPicture p;
  const int row = s.w * s.format->BytesPerPixel;
  const int size = row * s.h;
  if (s.w <= 0 || s.h <= 0 || size / s.h != row || SDL_MUSTLOCK(&s)) return p;
  // Rows packed as one run, so a row like the one above it (a gradient's) packs to a reference.
  std::vector<char> plain;
  const char* from = static_cast<const char*>(s.pixels);
  if (s.pitch != row) {
    plain.resize(size_t(size));
    for (int y = 0; y < s.h; ++y)
      std::memcpy(plain.data() + size_t(y) * size_t(row), from + y * s.pitch, size_t(row));
    from = plain.data();
  }
  // Left uninitialised: the bound is as large as the picture, and only the few pages written are ever touched.
  const int bound = LZ4_compressBound(size);
  const auto out = std::make_unique_for_overwrite<char[]>(size_t(bound));
  const int n = LZ4_compress_default(from, out.get(), size, bound);
  if (n <= 0) return PackedPicture{};
  p.bytes_.assign(out.get(), size_t(n));
  p.w_ = s.w, p.h_ = s.h, p.format_ = s.format->format;
  return p;
}

SDL_Surface* PackedPicture::unpack() const {
  if (empty()) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, SDL_BITSPERPIXEL(format_), format_);
  if (!s) return nullptr;
  const int row = w_ * s->format->BytesPerPixel, size = row * h_;
  if (s->pitch == row) {
    if (LZ4_decompress_safe(bytes_.data(), static_cast<char*>(s->pixels), static_cast<int>(bytes_.size()),
                            size) == size)
      return s;
  } else {
    std::vector<char> plain(static_cast<size_t>(size));
    if (LZ4_decompress_safe(bytes_.data(), plain.data(), static_cast<int>(bytes_.size()), size) == size) {
      for (int y = 0; y < h_; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + y * s->pitch, plain.data() + size_t(y) * size_t(row),
                    size_t(row));
      return s;
    }
  }
  SDL_FreeSurface(s);
  return nullptr;
}

}  // namespace sdlfront
