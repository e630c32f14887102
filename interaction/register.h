// The interaction scripts' types: the drags and the contact counters.
#pragma once

#include "engine/registry.h"

namespace game {

void registerInteraction(engine::Registry& r);

}  // namespace game
