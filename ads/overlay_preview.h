// Every view the simulated networks put over a scene, shown at once: the consent form, a rewarded full-screen
// ad with its countdown, and both kinds of banner, for the window to prepare their art before one first
// shows.
#pragma once

#include "engine/overlay_preview.h"
#include "engine/registry.h"

namespace game {

class AdOverlayPreview : public engine::OverlayPreview {
 public:
  AdOverlayPreview();
  std::unique_ptr<engine::World> showEveryOverlay(const engine::WorldConfig& config) const override;

 private:
  engine::Registry registry_;  // the ads' views, which the overlays carry
};

}  // namespace game
