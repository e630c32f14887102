// A picture turned as SDL's software renderer turns it, pixel for pixel, into a texture kept from call to
// call. SDL makes and frees two surfaces a call and turns through byte structs: most of a frame for a
// spinning fan, a clock's hand or a rocking button.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace sdlfront {

// Where SDL_RenderCopyExF lays a picture turned by `deg` into `dst`, once it is the size of `dst` in whole
// pixels.
struct TurnPlan {
  SDL_Rect box;            // the turned picture, from the corner of the unturned one
  SDL_Rect at;             // the turned picture in the target, before SDL adds its viewport
  int isin = 0, icos = 0;  // the turn in 16.16 fixed point, as SDL steps through the picture
  SDL_FPoint centre{};     // the turn's centre, from the unturned picture's corner
  int quarters = -1;       // a multiple of 90 degrees, 0 to 3, which SDL copies pixel by pixel; else -1
};

// False where `dst` is not `w` x `h` whole pixels, the size SDL turns a picture at.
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
  // other pixels are clear, or all of it when `crop` is empty; drawn at another size, it is scaled first, as
  // SDL scales it. False, drawing nothing, where that cannot be done so: a renderer other than SDL's software
  // one or one with a scale, a texture that is not blended, not 32-bit with alpha or not lockable.
  bool draw(SDL_Renderer* r, SDL_Texture* tex, int w, int h, const SDL_Rect& crop, const SDL_FRect& dst,
            double deg, SDL_RendererFlip flip);
  // Pixels the textures kept to turn into hold.
  size_t scratchPixels() const;

 private:
  // A streamed texture in `format` at least w x h to turn into, kept for the next call; null if none can be
  // made.
  SDL_Texture* scratch(SDL_Renderer* r, Uint32 format, int w, int h);
  // The w x h picture at `src` scaled to toW x toH into scaled_, in ARGB8888, as SDL scales one before
  // turning it.
  bool scaleFirst(const void* src, int srcPitch, int w, int h, Uint32 format, int toW, int toH, bool smooth);
  // Frees what is kept for the next call when it is larger than a megapixel (SDL draws from it first).
  void letGoOfLarge();

  struct Scratch {
    SDL_Texture* tex = nullptr;
    Uint32 format = 0;
    int w = 0, h = 0;
  };
  Scratch scratch_[2];
  SDL_Renderer* owner_ = nullptr;
  std::vector<Uint32> whole_;         // a cropped picture with its clear margins put back
  SDL_Surface* scaled_ = nullptr;     // a picture drawn at another size, scaled
  SDL_Surface* stretched_ = nullptr;  // and stretched on the way, in its own channel order
};

}  // namespace sdlfront
