// The task scenes' script types, one registration per scene family.
#pragma once

#include "engine/registry.h"

namespace game {

void registerScenes(engine::Registry& r);  // scenes/register.cpp: all of the below

void registerPowerCheck(engine::Registry& r);        // scenes/power_check.cpp
void registerEmptying(engine::Registry& r);          // scenes/emptying.cpp
void registerExteriorCleaning(engine::Registry& r);  // scenes/exterior_cleaning.cpp
void registerInteriorCleaning(engine::Registry& r);  // scenes/interior_cleaning.cpp
void registerBulbRepair(engine::Registry& r);        // scenes/bulb_repair.cpp
void registerDecoration(engine::Registry& r);        // scenes/decoration.cpp

}  // namespace game
