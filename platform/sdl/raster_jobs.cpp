#include "platform/sdl/raster_jobs.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/sdl/background_job.h"
#include "platform/sdl/shown_part.h"

namespace sdlfront {
namespace {

// Whether the picture is of one colour throughout and larger than a tile, so a tile of it stands for it.
bool tiles(const SDL_Surface& s) {
  if (s.format->BytesPerPixel != 4 || (s.w <= TILE && s.h <= TILE)) return false;
  Uint32 first = 0;
  std::memcpy(&first, s.pixels, 4);
  for (int y = 0; y < s.h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    for (int x = 0; x < s.w; ++x)
      if (std::memcmp(row + x * 4, &first, 4) != 0) return false;
  }
  return true;
}

}  // namespace

SDL_Surface* rasterise(const ImageInfo& inf, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(inf.data.data(), static_cast<int>(inf.data.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = w > 0 && h > 0 ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  return s;
}

bool isOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint32 px = 0;
      std::memcpy(&px, row + x * 4, 4);
      if ((px & s->format->Amask) != s->format->Amask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return opaque;
}

// A surface over `s`'s own pixels, turned into `format` where they lie: a second copy of a full-screen
// picture, even for a moment, is what a scene's peak memory is made of. Null, with `s` untouched, when they
// are in it already or cannot be. Free it before `s`, which still owns the pixels but no longer describes
// them.
SDL_Surface* convertedInPlace(SDL_Surface& s, Uint32 format) {
  if (!format || s.format->format == format || SDL_MUSTLOCK(&s)) return nullptr;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(s.pixels, s.w, s.h, 32, s.pitch, format);
  if (view &&
      SDL_ConvertPixels(s.w, s.h, s.format->format, s.pixels, s.pitch, format, s.pixels, s.pitch) == 0)
    return view;
  SDL_FreeSurface(view);
  return nullptr;
}

SDL_Surface* tileOf(int w, int h, Uint32 format, Uint32 colour) {
  SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, std::min(w, TILE), std::min(h, TILE), 32, format);
  if (tile) SDL_FillRect(tile, nullptr, colour);
  return tile;
}

SDL_Surface* uniformTile(SDL_Surface* s) {
  if (!tiles(*s)) return nullptr;
  Uint32 first = 0;
  std::memcpy(&first, s->pixels, 4);
  return tileOf(s->w, s->h, s->format->format, first);
}

void rasteriseAll(std::vector<RasterJob>& jobs, int helpers, Uint32 opaqueFormat, bool pack) {
  auto one = [&](size_t i) {
    jobs[i].surface = rasterise(*jobs[i].inf, jobs[i].w, jobs[i].h);
    if (!jobs[i].surface) return;
    // Translucent art stays in the rasteriser's format: a blend from another one rounds differently.
    jobs[i].opaque = isOpaque(jobs[i].surface);
    if (!pack) return;
    SDL_Surface& own = *jobs[i].surface;
    SDL_Surface* view = jobs[i].opaque ? convertedInPlace(own, opaqueFormat) : nullptr;
    // What the texture will hold is worked out here, off the frame: a clear margin is not even packed.
    jobs[i].uniform = tiles(own);
    const auto part = jobs[i].opaque || jobs[i].uniform ? std::nullopt : croppedPart(own);
    jobs[i].packed = PackedPicture::pack(view ? *view : own, part);
    // One that would not pack is uploaded as it came.
    if (view && jobs[i].packed.empty())
      SDL_ConvertPixels(own.w, own.h, opaqueFormat, own.pixels, own.pitch, own.format->format, own.pixels,
                        own.pitch);
    SDL_FreeSurface(view);
    if (jobs[i].packed.empty()) return;
    SDL_FreeSurface(jobs[i].surface);
    jobs[i].surface = nullptr;
  };
  // Packing, a picture waits unpacked only until it is packed: the calling thread alone takes the large ones,
  // so that no two of them wait at once, and shares the rest with the helpers.
  constexpr int LARGE = 1 << 20;  // bytes of pixels
  std::vector<size_t> large, shared;
  for (size_t i = 0; i < jobs.size(); ++i)
    (pack && jobs[i].w * jobs[i].h * 4 >= LARGE ? large : shared).push_back(i);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next++) < shared.size();) one(shared[k]);
  };
  const size_t n = std::min<size_t>({shared.size() > 0 ? shared.size() - (large.empty() ? 1 : 0) : 0,
                                     size_t(HAS_THREADS ? std::max(0, helpers) : 0),
                                     std::max(1u, std::thread::hardware_concurrency()) - 1});
  std::vector<std::thread> threads;
  for (size_t i = 0; i < n; ++i) threads.emplace_back(work);
  for (size_t i : large) one(i);
  work();
  for (auto& t : threads) t.join();
}

bool rasteriseFor(std::vector<RasterJob>& jobs, size_t& next, double budgetMs, Uint32 opaqueFormat,
                  bool pack) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<RasterJob> one(1);
  while (next < jobs.size()) {
    one[0] = std::move(jobs[next]);
    rasteriseAll(one, 0, opaqueFormat, pack);
    jobs[next++] = std::move(one[0]);
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
        budgetMs)
      break;
  }
  return next == jobs.size();
}

}  // namespace sdlfront
