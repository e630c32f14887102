// The ads' script types: the managers, the consent manager and the views of the simulated networks.
#pragma once

#include "engine/registry.h"

namespace game {

void registerAds(engine::Registry& r);

}  // namespace game
