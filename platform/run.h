// One run of the game as either front end starts it: types registered, store opened, first scene loaded.
#pragma once

#include <memory>
#include <string>

#include "engine/registry.h"
#include "engine/world.h"
#include "platform/game.h"
#include "platform/options.h"

namespace platform {

struct Run {
  engine::Registry registry;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<Session> session;

  // The end of a run: the last writes made durable. False, with `error` saying so, when a save of the run
  // failed, so a front end never reports a run as done while the player's progress was not written.
  bool finish(std::string& error);
  // The session first, then the world, with `world` already empty while it goes, so nothing reaches a
  // half-destroyed world.
  ~Run();
};

// Nullptr (after an error line on stderr) when the content cannot be loaded.
std::unique_ptr<Run> startRun(const Game& game, const Options& o, const std::string& dataDir,
                              engine::TraceSink* trace, engine::AudioDevice* audio, float screenW = 1280,
                              float screenH = 720, std::shared_ptr<engine::SceneFiles> sceneFiles = nullptr);

}  // namespace platform
