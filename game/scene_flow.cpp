#include "game/game.h"

namespace game {

void registerSceneFlow(engine::Registry& r) { (void)r; }

}  // namespace game
