// The static ad facade that scene scripts call; it forwards to the ad manager, or does nothing while there is
// none.
#pragma once

#include "engine/behaviour_ref.h"
#include "engine/world.h"

namespace game {

struct OrvAdHandler {
  // Acts once per run: the consent argument is not consulted.
  static void init(engine::World& w, bool consent);
  static void hideBanner(engine::World& w);
  static void ShowInterstitial(engine::World& w);
  static void showBanner(engine::World& w);
  // Shown at once, or once the player has answered the consent form if `whileUp` (the screen that asked) is
  // still there then.
  static void ShowOpenAd(engine::World& w, engine::Ref<> whileUp = {});
  static void showMREC(engine::World& w);
  static void hideMREC(engine::World& w);
};

}  // namespace game
