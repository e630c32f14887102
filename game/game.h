// The game's entry points for a front end: its script types and its per-run services.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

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

struct SessionOptions {
  // The analytics collector's address in place of content/config's; "" keeps events on this device.
  std::optional<std::string> collector;
  // How the simulated ad networks answer: fill, none or fail.
  std::string ads = "none";
};

// Connects the services a run needs to the world: the analytics client with its durable queue and uploader,
// and the simulated ad networks.
std::unique_ptr<Session> startSession(engine::World& w, const std::filesystem::path& dataDir,
                                      const SessionOptions& options = {});

}  // namespace game
