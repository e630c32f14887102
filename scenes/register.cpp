#include "game/game.h"

namespace game {

void registerScenes(engine::Registry& r) { (void)r; }

}  // namespace game
