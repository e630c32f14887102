// What the game may put over any scene (engine::OverlayPreview) is made of pictures no scene file names:
// prepared once, their art is unpacked the frame one first shows instead of rasterised then.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/overlay_preview.h"
#include "platform/sdl/renderer.h"

namespace sdlfront {

// Rasterises the art of every overlay `overlays` shows into `into`, as prepareArt() does, quietly: a picture
// missing from the content is reported when an overlay is drawn with it. False when their world cannot be
// made.
bool prepareOverlays(const engine::OverlayPreview& overlays, const std::string& contentDir, ArtCache& into,
                     const SDL_Rect& viewport);

}  // namespace sdlfront
