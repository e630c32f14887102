#include "scenes/scenes.h"

namespace game {

void registerEmptying(engine::Registry& r) { (void)r; }

}  // namespace game
