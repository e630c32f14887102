#include "game/game.h"

namespace game {

void registerMenus(engine::Registry& r) { (void)r; }

}  // namespace game
