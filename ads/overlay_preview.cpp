#include "ads/overlay_preview.h"

#include "ads/ad_screen.h"
#include "ads/register.h"
#include "engine/persistent_store.h"

namespace game {

AdOverlayPreview::AdOverlayPreview() {
  registerAds(registry_);
}

std::unique_ptr<engine::World> AdOverlayPreview::showEveryOverlay(const engine::WorldConfig& config) const {
  auto w = std::make_unique<engine::World>(config, registry_, std::make_unique<engine::PersistentStore>(),
                                           nullptr);
  // A picture missing from the content is reported when an overlay is drawn with it, not here.
  w->log().setHook([](std::string_view, std::string_view) {});
  std::string error;
  // The overlays pin themselves to whatever view the camera has, so one camera serves for all.
  if (!w->loadSceneJson(R"({"name":"Overlays","objects":[{"name":"Main Camera","camera":{"halfHeight":3}}]})",
                        error))
    return nullptr;
  AdScreen screen(*w);
  screen.showConsent({});
  // Rewarded, so its countdown's pill is drawn too.
  screen.showFullScreen({AdFormat::Rewarded, AdTier::High, "overlay", 5}, {}, {});
  for (AdFormat f : {AdFormat::Banner, AdFormat::MediumRectangle})
    screen.setBanner(screen.addBanner("overlay", f, AdTier::High, saveADPos::Bottom), true, true,
                     saveADPos::Bottom);
  return w;
}

}  // namespace game
