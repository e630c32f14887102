#include "game/game.h"

namespace game {

void registerAds(engine::Registry& r) { (void)r; }

}  // namespace game
