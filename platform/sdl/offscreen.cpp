#include "platform/sdl/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/sdl/renderer.h"

namespace sdlfront {

bool renderToPng(engine::World& w, const std::string& contentDir, const std::string& file, int width,
                 int height, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetMainReady();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    SDL_FreeSurface(surface);
    return false;
  }
  bool ok = false;
  {
    Renderer renderer(r, contentDir);
    SDL_SetRenderDrawColor(r, 0x2B, 0x2D, 0x42, 255);
    SDL_RenderClear(r);
    float oldW = w.viewport().screenW(), oldH = w.viewport().screenH();
    w.viewport().setScreenSize(static_cast<float>(width), static_cast<float>(height));
    SDL_Rect vp{0, 0, width, height};
    renderer.draw(w, vp);
    w.viewport().setScreenSize(oldW, oldH);
    SDL_RenderPresent(r);
    ok = IMG_SavePNG(surface, file.c_str()) == 0;
    if (!ok && error) *error = "could not write the screenshot " + file + ": " + SDL_GetError();
    if (!renderer.brokenImage().empty()) {
      ok = false;
      if (error) *error = renderer.brokenImage();
    }
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace sdlfront
