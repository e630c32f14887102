/*
 * Gathers the shell's script types into one registry call. Modules with their own register
 * function are called through it, while AppConstants1, RewardedVideo and UnlockCelebration are
 * added directly, so a new type needs a place in either.
 */
#include "game/register.h"

#include "common/effects.h"
#include "common/game_state.h"
#include "game/ambient.h"
#include "game/button_glow.h"
#include "game/button_sound.h"
#include "game/loading_layout.h"
#include "game/rewarded_video.h"
#include "game/unlock_celebration.h"
#include "game/used_mark.h"

namespace game {

void registerShell(engine::Registry& r) {
  r.add<AppConstants1>();
  registerEffects(r);
  registerAmbient(r);
  registerButtonSound(r);
  registerButtonGlow(r);
  registerUsedMark(r);
  registerSceneFlow(r);
  registerLoadingLayout(r);
  registerMenus(r);
  r.add<RewardedVideo>();
  r.add<UnlockCelebration>();
  registerFinalScene(r);
}

}  // namespace game
