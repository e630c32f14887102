#include "platform/sdl/overlay_art.h"

#include <memory>

#include "ads/ad_screen.h"
#include "platform/sdl/scene_prefetch.h"

namespace sdlfront {

bool prepareOverlays(const std::string& contentDir, uint32_t seed, Renderer& into, const SDL_Rect& viewport) {
  ScratchWorld own(contentDir, seed, std::make_unique<engine::PersistentStore>());
  engine::World& scratch = *own.world;
  std::string error;
  // The overlays pin themselves to whatever view the camera has, so one camera serves for all.
  if (!scratch.loadSceneJson(
          R"({"name":"Overlays","objects":[{"name":"Main Camera","camera":{"halfHeight":3}}]})", error))
    return false;
  game::AdScreen screen(scratch);
  screen.showConsent({});
  // Rewarded, so its countdown's pill is drawn too.
  screen.showFullScreen({game::AdFormat::Rewarded, game::AdTier::High, "overlay", 5}, {}, {});
  for (game::AdFormat f : {game::AdFormat::Banner, game::AdFormat::MediumRectangle})
    screen.setBanner(screen.addBanner("overlay", f, game::AdTier::High, game::saveADPos::Bottom), true, true,
                     game::saveADPos::Bottom);
  into.setQuiet(true);
  into.prepare(scratch, viewport);
  return true;
}

}  // namespace sdlfront
