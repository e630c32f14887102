/*
 * Builds a playable run in a fixed order and takes it down in reverse: types, store, world,
 * session, then the first scene. The store can report before the world's log exists, so its
 * messages are held and replayed once it does. A front end calls finish() to learn whether
 * progress reached the disk, and the destructor saves once more.
 */
#include "platform/run.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

std::unique_ptr<Run> startRun(const Game& game, const Options& o, const std::string& dataDir,
                              engine::TraceSink* trace, engine::AudioDevice* audio, float screenW,
                              float screenH, std::shared_ptr<engine::SceneFiles> sceneFiles) {
  auto run = std::make_unique<Run>();
  game.registerTypes(run->registry);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  engine::WorldConfig cfg;
  cfg.contentDir = o.contentDir;
  cfg.seed = o.seed;
  cfg.screenW = screenW;
  cfg.screenH = screenH;
  cfg.sceneFiles = std::move(sceneFiles);
  // A store moved aside at start-up reports it once the world's log exists.
  auto early = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
  Run* r = run.get();  // outlives the store, which the world owns
  // The callback looks at `r->world` on each call: while it is still null, lines collect in
  // `early`, which the shared pointer keeps alive as long as the callback.
  auto store = std::make_unique<engine::PersistentStore>(
      fs::path(dataDir) / "coolfix.db",
      [early, r](std::string_view level, std::string_view text) {
        if (r->world)
          r->world->log().line(text, level);
        else
          early->emplace_back(level, text);
      },
      fs::path(dataDir) / "prefs.json");
  run->world = std::make_unique<engine::World>(cfg, run->registry, std::move(store), trace);
  run->world->media().setAudio(audio);
  // Set before the replay below, so the hook is already in place for the early lines.
  run->world->log().setHook([](std::string_view level, std::string_view text) {
    if (level == "error") std::cerr << text << '\n';
  });
  for (const auto& [level, text] : *early) run->world->log().line(text, level);
  run->session = game.startSession(*run->world, dataDir, o);
  // The first scene is tried only if the table loaded. On failure the returned null destroys
  // `run`, whose destructor still saves and tears down the session and world.
  if (!run->world->scenes().loadTable() || !run->world->loadSceneNow(0)) {
    std::cerr << "coolfix: the game's content could not be loaded from " << o.contentDir << '\n';
    return nullptr;
  }
  return run;
}

bool Run::finish(std::string& error) {
  engine::Device& device = world->device();
  // The save runs first, and its success alone is not enough: a failure earlier in the run still
  // makes the result false.
  if (device.saveAtClose() && !device.saveEverFailed()) return true;
  error = "coolfix: the game could not be saved to " + device.prefs().file().string() +
          (device.saveEverFailed() && !device.prefs().dirty() ? " at one point of the run" : "");
  return false;
}

Run::~Run() {
  if (world) world->device().save();
  // Needs the world alive, since the session was started on it.
  session.reset();
  world.reset();
}

std::string defaultDataDir() {
  // A variable set to an empty string counts as unset. With HOME=/home/a and no XDG_DATA_HOME the
  // result is /home/a/.local/share/coolfix; with neither, a folder relative to the working one.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "coolfix").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "coolfix").string();
  return "coolfix-data";
}

}  // namespace platform
