// What the program hands a front end to run the game with: the front end knows the engine, never the game.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/overlay_preview.h"
#include "engine/registry.h"
#include "engine/script_commands.h"
#include "engine/world.h"
#include "platform/options.h"

namespace platform {

// The services of one run beside its world (analytics, the ad networks); they go before the world does.
class Session {
 public:
  virtual ~Session() = default;
};

struct Game {
  // Every script type the scene files may name.
  std::function<void(engine::Registry&)> registerTypes;
  // Connects one run's services to its world; `dataDir` holds the run's saves and analytics.
  std::function<std::unique_ptr<Session>(engine::World&, const std::string& dataDir, const Options&)>
      startSession;
  // What may come over any scene, for the window to prepare ahead; null when nothing does.
  const engine::OverlayPreview* overlays = nullptr;
  // The script commands beyond the driver's own, and what the bot taps as a player would.
  engine::ScriptCommands commands;
};

}  // namespace platform
