#include "game/game.h"

namespace game {

void registerInteraction(engine::Registry& r) { (void)r; }

}  // namespace game
