#include "game/game.h"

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
  RunSession(engine::World& w, const std::filesystem::path& dataDir) : client_(w, dataDir / "events.jsonl") {}

 private:
  analytics::QueuedClient client_;
};

}  // namespace

std::unique_ptr<Session> startSession(engine::World& w, const std::filesystem::path& dataDir) {
  return std::make_unique<RunSession>(w, dataDir);
}

}  // namespace game
