#include "game/game.h"

namespace game {

void registerShell(engine::Registry& r) { (void)r; }

}  // namespace game
