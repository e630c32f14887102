// The bars a letterboxed view leaves filled with the scene's background pictures, stretched with the view
// over the whole output and blurred: rasterised very small and drawn back up filtered, a little darker.
#pragma once

#include <SDL.h>

#include "platform/sdl/art_cache.h"
#include "platform/sdl/display_list.h"

namespace sdlfront {

class BarFill {
 public:
  // The picture's side is this many pixels across: small enough that drawn up filtered it reads as a blur.
  static constexpr int BLUR_PIXELS = 24;
  // Draws the fill into the part of `within` (null: the whole output) outside the view, where `list` holds a
  // background that fills the bars; leaves the renderer without a clip.
  static void paint(SDL_Renderer* r, ArtCache& art, const DisplayList& list, const FrameView& view,
                    const SDL_Rect* within);
};

}  // namespace sdlfront
