/*
 * Joins the layers into the one game object a front end runs. game() hands out type registration,
 * a session factory, the ad overlays and extra script commands; calling the factory ties a world
 * to a RunSession. That session owns the analytics client and the simulated ads, so both end with
 * it.
 */
#include "app/wiring.h"

#include <cstdio>

#include "ads/overlay_preview.h"
#include "ads/register.h"
#include "ads/script_commands.h"
#include "ads/simulated_ads.h"
#include "analytics/collector_config.h"
#include "analytics/queued_client.h"
#include "game/register.h"
#include "interaction/register.h"
#include "scenes/scenes.h"

namespace app {

void registerTypes(engine::Registry& r) {
  game::registerShell(r);
  game::registerInteraction(r);
  game::registerScenes(r);
  game::registerAds(r);
}

namespace {

class RunSession : public platform::Session {
 public:
  RunSession(engine::World& w, const std::filesystem::path& dataDir, const platform::Options& o)
      : client_(w, dataDir / "events.jsonl"), ads_(w, o.ads.empty() ? "none" : o.ads) {
    std::string error;
    // A given address wins even when empty, and the config is then not read, so error can be set
    // only when no address was given.
    const std::string url =
        o.collector ? *o.collector : analytics::collectorFromConfig(w.scenes().contentDir(), error);
    if (!error.empty()) w.log().contentError(error.substr(error.find(": ") + 2));
    analytics::UploaderConfig config;
    config.url = url;
    // Off the trace: uploads happen on their own thread and time, so only the terminal hears of them.
    client_.upload(config, [](std::string_view level, std::string_view text) {
      // A string_view need not end in a null byte, so each is printed with its length as the
      // precision.
      std::fprintf(stderr, "coolfix: [%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
                   static_cast<int>(text.size()), text.data());
    });
  }

 private:
  analytics::QueuedClient client_;
  // After the client: the ad network thread stops before the client it reports to goes.
  game::SimulatedAds ads_;
};

}  // namespace

std::unique_ptr<platform::Session> startSession(engine::World& w, const std::filesystem::path& dataDir,
                                                const platform::Options& o) {
  return std::make_unique<RunSession>(w, dataDir, o);
}

const platform::Game& game() {
  // Declared before wired, which keeps a pointer to it: statics are destroyed in reverse order, so
  // the overlays outlive the game.
  static const game::AdOverlayPreview overlays;
  static const platform::Game wired = [] {
    platform::Game g;
    g.registerTypes = registerTypes;
    g.startSession = [](engine::World& w, const std::string& dataDir, const platform::Options& o) {
      return startSession(w, dataDir, o);
    };
    g.overlays = &overlays;
    game::addAdScriptCommands(g.commands);
    return g;
  }();
  return wired;
}

}  // namespace app
