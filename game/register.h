// The shell's script types: the splash and loading screens, the menus, the final scene and what they share.
#pragma once

#include "engine/registry.h"

namespace game {

void registerShell(engine::Registry& r);
void registerSceneFlow(engine::Registry& r);   // game/scene_flow.cpp: splash, loading screen, overlay
void registerMenus(engine::Registry& r);       // game/menus.cpp: main menu, fridge selection
void registerFinalScene(engine::Registry& r);  // game/final_scene.cpp

}  // namespace game
