/*
 * Stores the target index in the GameManager, which outlives scene loads, then opens the loading
 * scene.
 */
#include "common/through_loading.h"

#include "common/game_state.h"
#include "common/scene_index.h"
#include "engine/world.h"

namespace game {

void openThroughLoading(engine::World& w, int index) {
  GameManager::Instance(w).SelectionJ = index;
  w.scenes().load(scene::LOADING);
}

}  // namespace game
