// A picture copied onto a new render target, turned or as it is: the particles' turned steps, and a cropped
// picture made whole again.
#pragma once

#include <SDL.h>

namespace sdlfront {

// `tex` turned by `deg` (and flipped) into `in` on a new, clear w x h render target in `format`, copied in
// its own colours, as SDL's software renderer turns it; at 0 degrees unflipped, a plain copy. The renderer's
// target and clip and the texture's mods are left as they were. Null when no such target can be made.
SDL_Texture* turnedCopy(SDL_Renderer* r, SDL_Texture* tex, Uint32 format, int w, int h, const SDL_FRect& in,
                        double deg, SDL_RendererFlip flip);

}  // namespace sdlfront
