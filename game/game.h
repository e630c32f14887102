// The game's entry points for a front end: its script types and its per-run services.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/registry.h"
#include "engine/world.h"

namespace game {

void registerTypes(engine::Registry& r);

// Each module lists its own script types.
void registerShell(engine::Registry& r);        // game/
void registerInteraction(engine::Registry& r);  // interaction/
void registerScenes(engine::Registry& r);       // scenes/
void registerAds(engine::Registry& r);          // ads/
void registerSceneFlow(engine::Registry& r);    // game/scene_flow.cpp: splash, loading screen, overlay
void registerMenus(engine::Registry& r);        // game/menus.cpp: main menu, fridge selection
void registerFinalScene(engine::Registry& r);   // game/final_scene.cpp

class Session {
 public:
  virtual ~Session() = default;
};

// Connects the services a run needs (the analytics client and its durable log) to the world.
std::unique_ptr<Session> startSession(engine::World& w, const std::filesystem::path& dataDir);

}  // namespace game
