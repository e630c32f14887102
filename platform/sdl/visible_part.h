// The part of a scaled copy that lands inside the output: SDL's software renderer scales a copy reaching past
// its target whole into a scratch picture before clipping it (a zoomed background: 5 MB and most of a frame).
#pragma once

#include <SDL.h>

namespace sdlfront {

// For a w x h texture scaled into `dst` on an outW x outH output: the whole source pixels under the part of
// `dst` inside the output, into `src`, and where they land, held inside the output, into `to`. Each output
// pixel shows the source pixel the whole copy would, or one beside it. False when nothing of `dst` is inside.
bool visiblePart(const SDL_FRect& dst, int w, int h, int outW, int outH, SDL_Rect& src, SDL_FRect& to);

}  // namespace sdlfront
