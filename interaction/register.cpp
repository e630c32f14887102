#include "game/game.h"
#include "interaction/drag.h"

namespace game {

void registerInteraction(engine::Registry& r) {
  registerDrags(r);
}

}  // namespace game
