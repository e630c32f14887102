#include "scenes/scenes.h"

namespace game {

void registerInteriorCleaning(engine::Registry& r) { (void)r; }

}  // namespace game
