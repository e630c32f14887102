#include "scenes/scenes.h"

namespace game {

void registerPowerCheck(engine::Registry& r) { (void)r; }

}  // namespace game
