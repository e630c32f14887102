#include "game/game.h"

#include "ads/simulated_ads.h"
#include "analytics/local_client.h"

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
  RunSession(engine::World& w, const std::filesystem::path& dataDir, const std::string& adsProfile)
      : client_(w, dataDir / "events.jsonl"), ads_(w, adsProfile) {
    w.setAnalytics(&client_);
  }

 private:
  analytics::LocalClient client_;
  SimulatedAds ads_;
};

}  // namespace

std::unique_ptr<Session> startSession(engine::World& w, const std::filesystem::path& dataDir,
                                      const std::string& adsProfile) {
  return std::make_unique<RunSession>(w, dataDir, adsProfile);
}

}  // namespace game
