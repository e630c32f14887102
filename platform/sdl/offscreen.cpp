/*
 * Draws a world into an SDL surface in memory and writes its pixels out with libpng. The first
 * shoot builds the surface, the SDL renderer on it and the Renderer on that; later shoots draw
 * with the same three, while renderToPng makes a camera for one shot and drops it. In each shot
 * the present must come before the save, since SDL may hold draws in a queue until then and the
 * PNG is read straight from the surface.
 */
#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/write_file.h"
#include "platform/sdl/renderer.h"

namespace sdlfront {

namespace {

// The shot's file, refused (null) when a pipe or device stands in its place.
FILE* openShot(const std::string& file) {
  std::string error;
  const int fd = engine::openWritable(file, error);
  FILE* out = fd < 0 ? nullptr : ::fdopen(fd, "wb");
  // A failed fdopen leaves the descriptor open and still ours; after a successful one, fclose
  // closes both.
  if (!out && fd >= 0) ::close(fd);
  return out;
}

// Written with the fastest compression: a bot round takes hundreds of shots, and size matters less than time.
bool savePng(SDL_Surface* s, const std::string& file) {
  FILE* out = openShot(file);
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // A libpng error jumps back to this setjmp, which then returns nonzero: the block is skipped
  // with `ok` still false, and the cleanup below runs.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_filter(png, 0, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(s->w), static_cast<png_uint_32>(s->h), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y)
      png_write_row(png, static_cast<png_const_bytep>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // Closing comes first in the test so that it happens even after a failed write; it also flushes
  // the last buffered bytes, so a full disk can still fail the shot here.
  return std::fclose(out) == 0 && ok;
}

bool drawAndSave(engine::World& w, SDL_Surface* surface, SDL_Renderer* r, Renderer& renderer,
                 const std::string& file) {
  int width = surface->w, height = surface->h;
  SDL_SetRenderDrawColor(r, 0x2B, 0x2D, 0x42, 255);
  SDL_RenderClear(r);
  float oldW = w.viewport().screenW(), oldH = w.viewport().screenH();
  // The world takes the shot's size only for this draw; the caller's size is put back right after.
  w.viewport().setScreenSize(static_cast<float>(width), static_cast<float>(height));
  SDL_Rect vp{0, 0, width, height};
  renderer.draw(w, vp);
  w.viewport().setScreenSize(oldW, oldH);
  SDL_RenderPresent(r);
  return savePng(surface, file);
}

}  // namespace

bool renderToPng(engine::World& w, const std::string& contentDir, const std::string& file, int width,
                 int height, std::string* error) {
  OffscreenCamera camera(contentDir, width, height);
  return camera.shoot(w, file, error);
}

struct OffscreenCamera::Parts {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;
  ~Parts() {
    // Torn down in the reverse of the order they were built, as each draws through the next; a
    // half-built Parts holds nulls, hence the checks.
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
};

OffscreenCamera::OffscreenCamera(std::string contentDir, int width, int height)
    : contentDir_(std::move(contentDir)), width_(width), height_(height) {}

// Defined here because unique_ptr can only delete Parts where the type is complete.
OffscreenCamera::~OffscreenCamera() = default;

bool OffscreenCamera::shoot(engine::World& w, const std::string& file, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!parts_) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetMainReady();
    auto p = std::make_unique<Parts>();
    p->surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!p->surface) return fail(std::string("no surface for the screenshot: ") + SDL_GetError());
    p->sdl = SDL_CreateSoftwareRenderer(p->surface);
    if (!p->sdl) return fail(std::string("no renderer for the screenshot: ") + SDL_GetError());
    p->renderer = std::make_unique<Renderer>(p->sdl, contentDir_);
    p->renderer->setExact(true);
    // Kept only once everything was made: a failure above frees the half-built Parts, and the next
    // shoot starts over.
    parts_ = std::move(p);
  }
  bool saved = drawAndSave(w, parts_->surface, parts_->sdl, *parts_->renderer, file);
  // Looked at after saving, so a shot with an unreadable image fails although its PNG may have
  // been written.
  if (!parts_->renderer->art().brokenImage().empty()) return fail(parts_->renderer->art().brokenImage());
  if (!saved) return fail("could not write the screenshot " + file);
  return true;
}

}  // namespace sdlfront
