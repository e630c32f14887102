/*
 * Adds the shell's script types to the registry, some directly and the others through the register
 * function of the module that defines them.
 */
#include "game/ambient.h"
#include "game/button_glow.h"
#include "game/button_sound.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/rewarded_video.h"

namespace game {

void registerShell(engine::Registry& r) {
  r.add<AppConstants1>();
  registerEffects(r);
  registerAmbient(r);
  registerButtonSound(r);
  registerButtonGlow(r);
  registerSceneFlow(r);
  registerMenus(r);
  r.add<RewardedVideo>();
  registerFinalScene(r);
}

}  // namespace game
