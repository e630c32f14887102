#include "scenes/scenes.h"

namespace game {

void registerExteriorCleaning(engine::Registry& r) { (void)r; }

}  // namespace game
