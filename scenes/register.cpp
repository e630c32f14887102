/*
 * Gathers the registrations of the six scene families behind one call.
 */
#include "scenes/scenes.h"

namespace game {

void registerScenes(engine::Registry& r) {
  registerPowerCheck(r);
  registerEmptying(r);
  registerExteriorCleaning(r);
  registerInteriorCleaning(r);
  registerBulbRepair(r);
  registerDecoration(r);
}

}  // namespace game
