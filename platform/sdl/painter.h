// Draws a display list with an SDL renderer, walking it once: each item copied into every part of the output
// the frame redraws, whole, scaled, turned, scrolled, filled or tiled as it says.
#pragma once

#include <SDL.h>

#include "platform/sdl/art_cache.h"
#include "platform/sdl/display_list.h"
#include "platform/sdl/exact_turn.h"
#include "platform/sdl/kept_frame.h"

namespace sdlfront {

class Painter {
 public:
  // The particles' turned copies are this many steps apart: finer than a spinning speck shows.
  static constexpr int TURN_STEPS = 72;

  explicit Painter(ArtCache& art) : art_(art) {}
  // Draws `list` as `plan` says into `r`, which is left without a clip.
  void paint(SDL_Renderer* r, const DisplayList& list, const KeptFrame::Plan& plan, const FrameView& view);

 private:
  // Item `it`, clipped to `part` when one is given.
  void item(const DisplayList::Item& it, const SDL_Rect* part, const FrameView& view);
  void particles(const DisplayList::Item& it, const SDL_Rect* part, bool exact);
  void text(const DisplayList::Item& it);
  void picture(const DisplayList::Item& it, bool moving);
  // An unscaled copy at `at`, tile by tile when the texture holds a tile.
  void copyWhole(ArtCache::Texture& tex, const SDL_Rect& at);
  // `tex` turned by `deg` (and flipped) into `dst`: by ExactTurn, or by SDL from the whole picture where
  // ExactTurn cannot lay the turn as SDL does.
  void copyTurned(ArtCache::Texture& tex, const SDL_FRect& dst, double deg, SDL_RendererFlip flip);
  // The texture scaled into `dst`; with `inside`, only its part inside the output (visiblePart), which may
  // show a source pixel's neighbour: good enough for a zoom in motion, and no scratch picture.
  void copyScaled(ArtCache::Texture& tex, const SDL_FRect& dst, bool inside);
  // The texture in up to four pieces, so its picture wraps around inside `dst`.
  void drawScrolled(ArtCache::Texture& tex, const SDL_FRect& dst, engine::Vec2 offset);

  ArtCache& art_;
  SDL_Renderer* r_ = nullptr;
  ExactTurn exactTurn_;
};

}  // namespace sdlfront
