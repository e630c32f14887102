/*
 * Keeps a rectangle of pixels as a single LZ4 block and turns it back into pixels on demand. pack
 * records the size, part and format only after compressing has worked, so a failed one stays
 * empty, which each reader tests first. unpack makes a surface of the full size and has unpackPart
 * fill the packed rectangle in it, while firstPixel decodes just the start of the block.
 */
#include "platform/sdl/packed_picture.h"

#include <lz4.h>

#include <cstring>
#include <memory>
#include <vector>

namespace sdlfront {

PackedPicture PackedPicture::pack(const SDL_Surface& s, std::optional<SDL_Rect> part) {
  PackedPicture p;
  const SDL_Rect whole{0, 0, s.w, s.h};
  const SDL_Rect at = part.value_or(whole);
  SDL_Rect inside;
  // The part must lie wholly inside: in a picture 100 wide, a part at x 90 and 20 wide is cut to
  // 10, differs from what was asked and gives an empty result. So does a part without area, which
  // keeps the division by `at.h` below from zero.
  if (!SDL_IntersectRect(&at, &whole, &inside) || !SDL_RectEquals(&inside, &at)) return p;
  const int bpp = s.format->BytesPerPixel;
  const int row = at.w * bpp;
  const int size = row * at.h;
  if (size / at.h != row || SDL_MUSTLOCK(&s)) return p;
  // Rows packed as one run, so a row like the one above it (a gradient's) packs to a reference.
  std::vector<char> plain;
  const char* from = static_cast<const char*>(s.pixels) + at.y * s.pitch + at.x * bpp;
  // Ten pixels of 4 bytes make a row of 40: with a pitch of 40 LZ4 reads the surface itself, with
  // 64 the rows are first copied together.
  if (s.pitch != row) {
    plain.resize(size_t(size));
    for (int y = 0; y < at.h; ++y)
      std::memcpy(plain.data() + size_t(y) * size_t(row), from + y * s.pitch, size_t(row));
    from = plain.data();
  }
  // Left uninitialised: the bound is as large as the picture, and only the few pages written are ever
  // touched.
  const int bound = LZ4_compressBound(size);
  const auto out = std::unique_ptr<char[]>(new char[size_t(bound)]);
  const int n = LZ4_compress_default(from, out.get(), size, bound);
  if (n <= 0) return PackedPicture{};
  p.bytes_.assign(out.get(), size_t(n));
  p.w_ = s.w, p.h_ = s.h, p.part_ = at, p.format_ = s.format->format;
  return p;
}

bool PackedPicture::unpackPart(void* pixels, int pitch) const {
  if (empty()) return false;
  const int row = part_.w * SDL_BYTESPERPIXEL(format_), size = row * part_.h;
  if (pitch == row)
    return LZ4_decompress_safe(bytes_.data(), static_cast<char*>(pixels), static_cast<int>(bytes_.size()),
                               size) == size;
  // Unpacked aside, then copied row by row, so the bytes between the rows of `pixels` stay as they
  // were.
  std::vector<char> plain(static_cast<size_t>(size));
  if (LZ4_decompress_safe(bytes_.data(), plain.data(), static_cast<int>(bytes_.size()), size) != size)
    return false;
  for (int y = 0; y < part_.h; ++y)
    std::memcpy(static_cast<char*>(pixels) + y * pitch, plain.data() + size_t(y) * size_t(row), size_t(row));
  return true;
}

bool PackedPicture::firstPixel(Uint32& pixel) const {
  if (empty() || SDL_BYTESPERPIXEL(format_) != 4) return false;
  char first[4];
  if (LZ4_decompress_safe_partial(bytes_.data(), first, static_cast<int>(bytes_.size()), 4, 4) != 4)
    return false;
  std::memcpy(&pixel, first, 4);
  return true;
}

SDL_Surface* PackedPicture::unpack() const {
  if (empty()) return nullptr;
  // New surfaces come zeroed, which is what lies outside the part.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, SDL_BITSPERPIXEL(format_), format_);
  if (!s) return nullptr;
  if (unpackPart(static_cast<Uint8*>(s->pixels) + part_.y * s->pitch + part_.x * s->format->BytesPerPixel,
                 s->pitch))
    return s;
  SDL_FreeSurface(s);
  return nullptr;
}

}  // namespace sdlfront
