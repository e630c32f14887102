/*
 * Hands the one registry to the drags, then to the contact counters.
 */
#include "interaction/register.h"

#include "interaction/contact_counter.h"
#include "interaction/drag.h"

namespace game {

void registerInteraction(engine::Registry& r) {
  registerDrags(r);
  registerCounters(r);
}

}  // namespace game
