#include "game/game.h"

#include <cstdio>

#include "ads/simulated_ads.h"
#include "analytics/collector_config.h"
#include "analytics/queued_client.h"

namespace game {

void registerTypes(engine::Registry& r) {
  registerShell(r);
  registerInteraction(r);
  registerScenes(r);
  registerAds(r);
}

namespace {

class RunSession : public Session {
 public:
  RunSession(engine::World& w, const std::filesystem::path& dataDir, const SessionOptions& options)
      : client_(w, dataDir / "events.jsonl"), ads_(w, options.ads) {
    std::string error;
    const std::string url = options.collector
                                ? *options.collector
                                : analytics::collectorFromConfig(w.scenes().contentDir(), error);
    if (!error.empty()) w.log().contentError(error.substr(error.find(": ") + 2));
    analytics::UploaderConfig config;
    config.url = url;
    // Off the trace: uploads happen on their own thread and time, so only the terminal hears of them.
    client_.upload(config, [](std::string_view level, std::string_view text) {
      std::fprintf(stderr, "coolfix: [%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
                   static_cast<int>(text.size()), text.data());
    });
  }

 private:
  analytics::QueuedClient client_;
  // After the client: the ad network thread stops before the client it reports to goes.
  SimulatedAds ads_;
};

}  // namespace

std::unique_ptr<Session> startSession(engine::World& w, const std::filesystem::path& dataDir,
                                      const SessionOptions& options) {
  return std::make_unique<RunSession>(w, dataDir, options);
}

}  // namespace game
