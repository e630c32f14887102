// What the ad networks put over any scene (the consent form, full-screen ads, banners) is made of pictures no
// scene file names: prepared once, their art is unpacked the frame one first shows instead of rasterised
// then.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/sdl/renderer.h"

namespace sdlfront {

// Builds every overlay in a world of its own and rasterises their art into `into`, as prepare() does,
// quietly: a picture missing from the content is reported when an overlay is drawn with it. False when that
// world cannot be made.
bool prepareOverlays(const std::string& contentDir, uint32_t seed, Renderer& into, const SDL_Rect& viewport);

}  // namespace sdlfront
