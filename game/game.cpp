#include "game/game.h"

#include "analytics/local_client.h"

namespace game {

void registerTypes(engine::Registry& r) {
  registerShell(r);
  registerInteraction(r);
  registerScenes(r);
}

namespace {

class RunSession : public Session {
 public:
  RunSession(engine::World& w, const std::filesystem::path& dataDir) : client_(w, dataDir / "events.jsonl") {
    w.device().setAnalytics(&client_);
  }

 private:
  analytics::LocalClient client_;
};

}  // namespace

std::unique_ptr<Session> startSession(engine::World& w, const std::filesystem::path& dataDir) {
  return std::make_unique<RunSession>(w, dataDir);
}

}  // namespace game
