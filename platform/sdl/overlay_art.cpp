/*
 * Fills the caller's art cache by building a temporary world with the overlays showing and running
 * prepareArt on it.
 */
#include "platform/sdl/overlay_art.h"

namespace sdlfront {

bool prepareOverlays(const engine::OverlayPreview& overlays, const std::string& contentDir, ArtCache& into,
                     const SDL_Rect& viewport) {
  engine::WorldConfig config;
  config.contentDir = contentDir;
  const std::unique_ptr<engine::World> shown = overlays.showEveryOverlay(config);
  if (!shown) return false;
  // Not switched back here afterwards.
  into.setQuiet(true);
  prepareArt(*shown, viewport, into);
  return true;
}

}  // namespace sdlfront
