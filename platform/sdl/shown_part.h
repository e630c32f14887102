// The part of a picture that shows: art drawn on a canvas the size of what it belongs to (a fridge's side
// wall on the fridge's whole canvas) is mostly clear margin, which a texture need not hold.
#pragma once

#include <SDL.h>

#include <optional>

namespace sdlfront {

// The smallest rectangle holding every pixel of `s` that is not all zeros (clear, and black): all of `s` when
// it has no alpha, empty when every pixel is.
SDL_Rect shownPart(const SDL_Surface& s);

// The part worth keeping alone: one that leaves out at least a quarter of the picture, and 16 KiB of pixels;
// none when the margins are too thin to be worth it, or nothing shows.
std::optional<SDL_Rect> croppedPart(const SDL_Surface& s);

}  // namespace sdlfront
