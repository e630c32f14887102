// SVG pictures rasterised at the size they are drawn, many at once on a few threads, and what is worked out
// of each off the frame: whether it is opaque, of one colour, or shows only a part; packed when it is to
// wait.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/packed_picture.h"

namespace sdlfront {

// One SVG file, read once.
struct ImageInfo {
  float w = 0, h = 0;  // the SVG's own pixel size
  std::string data;    // file contents, kept so a new size rasterises without touching the disk
  std::string path;
  bool ok = false;
};

struct RasterJob {
  const ImageInfo* inf;
  std::string key, name;
  int w, h;
  SDL_Surface* surface = nullptr;
  PackedPicture packed;  // the surface packed instead, when the picture waits for a scene to come
  bool opaque = false;
  bool uniform = false;  // of one colour throughout: kept as a tile
};

// The picture drawn at w x h, or at its own size when either is 0; null when it does not draw.
SDL_Surface* rasterise(const ImageInfo& inf, int w, int h);

// Blocks until every job is rasterised, on the caller's thread and up to `helpers` more; `pack`ed as they
// come, opaque ones in `opaqueFormat` (0: as rasterised).
void rasteriseAll(std::vector<RasterJob>& jobs, int helpers, Uint32 opaqueFormat, bool pack = false);

// Rasterises jobs from `next` on, one at a time, until about `budgetMs` has passed (at least one job): the
// way a build with no threads makes a batch of pictures between frames. True once all are done.
bool rasteriseFor(std::vector<RasterJob>& jobs, size_t& next, double budgetMs, Uint32 opaqueFormat,
                  bool pack);

// Backgrounds have no transparent pixel: copying them without blending is several times cheaper in software.
bool isOpaque(SDL_Surface* s);

// Pictures of one colour larger than this are kept as a tile of it.
constexpr int TILE = 64;

// The one colour of a picture that has only one, as a TILE-sized surface; null for any other picture.
SDL_Surface* uniformTile(SDL_Surface* s);
// The tile that stands for a w x h picture of one colour.
SDL_Surface* tileOf(int w, int h, Uint32 format, Uint32 colour);

// A surface over `s`'s own pixels, turned into `format` where they lie: a second copy of a full-screen
// picture, even for a moment, is what a scene's peak memory is made of. Null, with `s` untouched, when they
// are in it already or cannot be. Free it before `s`, which still owns the pixels but no longer describes
// them.
SDL_Surface* convertedInPlace(SDL_Surface& s, Uint32 format);

}  // namespace sdlfront
