// A picture turned as SDL's software renderer turns it, pixel for pixel, into a texture kept from call to
// call. SDL makes and frees two surfaces a call and turns through byte structs: most of a frame for a
// spinning fan, a clock's hand or a rocking button.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sdlfront {

// Where SDL_RenderCopyExF lays a picture turned by `deg` when it is drawn unscaled into `dst`.
struct TurnPlan {
  SDL_Rect box;            // the turned picture, from the corner of the unturned one
  SDL_Rect at;             // the turned picture in the target, before SDL adds its viewport
  int isin = 0, icos = 0;  // the turn in 16.16 fixed point, as SDL steps through the picture
  SDL_FPoint centre{};     // the turn's centre, from the unturned picture's corner
  int quarters = -1;       // a multiple of 90 degrees, 0 to 3, which SDL copies pixel by pixel; else -1
};

// False where SDL takes another path: `dst` not `w` x `h` whole pixels, which SDL scales first.
bool planTurn(int w, int h, const SDL_FRect& dst, double deg, TurnPlan& plan);

// The w x h picture at `src` (32-bit pixels in any channel order, `srcPitch` bytes a row) turned as `plan`
// says into `out` (plan.box.w x plan.box.h, `outPitch` bytes a row), sampled bilinearly when `smooth`, as SDL
// turns it; the pixels no part of the picture reaches are cleared.
void turnPixels(const void* src, int srcPitch, int w, int h, const TurnPlan& plan, bool smooth,
                SDL_RendererFlip flip, void* out, int outPitch);

class ExactTurn {
 public:
  ExactTurn() = default;
  ~ExactTurn();
  ExactTurn(const ExactTurn&) = delete;
  ExactTurn& operator=(const ExactTurn&) = delete;

  // Draws `tex` into `dst` turned by `deg` and flipped, with its colour and alpha mods, the same pixels as
  // SDL_RenderCopyExF(r, tex, nullptr, &dst, deg, nullptr, flip). `tex` holds `crop` of a w x h picture whose
  // other pixels are clear, or all of it when `crop` is empty. False, drawing nothing, where that cannot be
  // done so: a texture that is not blended, not 32-bit with alpha or not lockable, a scaled copy, a scaled
  // renderer.
  bool draw(SDL_Renderer* r, SDL_Texture* tex, int w, int h, const SDL_Rect& crop, const SDL_FRect& dst,
            double deg, SDL_RendererFlip flip);

 private:
  bool ensureScratch(SDL_Renderer* r, Uint32 format, int w, int h);

  SDL_Texture* scratch_ = nullptr;
  SDL_Renderer* owner_ = nullptr;
  Uint32 format_ = 0;
  int scratchW_ = 0, scratchH_ = 0;
  std::vector<Uint32> whole_;  // a cropped picture with its clear margins put back
};

}  // namespace sdlfront
