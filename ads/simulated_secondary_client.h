// The secondary network as this game simulates it: placements load after their latency, a shown placement
// covers the game with a marked test ad, and every listener is called on the network thread.
#pragma once

#include <map>
#include <string>

#include "ads/ad_screen.h"
#include "ads/network_thread.h"
#include "ads/secondary_ad_client.h"
#include "engine/world.h"

namespace game {

class SimulatedSecondaryClient : public SecondaryAdClient {
 public:
  SimulatedSecondaryClient(engine::World& w, NetworkThread& net, AdScreen& screen)
      : w_(w), net_(net), screen_(screen) {}
  void initialize(const std::string& appId, bool testMode,
                  std::shared_ptr<SecondaryInitListener> listener) override;
  void load(const std::string& placement, std::shared_ptr<SecondaryLoadListener> listener) override;
  void show(const std::string& placement, std::shared_ptr<SecondaryShowListener> listener) override;

 private:
  struct Placement {
    bool ready = false;  // holds an ad that can be shown
    bool showFails = false;
  };
  void failShow(const std::string& placement, AdFormat f, std::shared_ptr<SecondaryShowListener> listener,
                SecondaryError e, std::string message);

  engine::World& w_;
  NetworkThread& net_;
  AdScreen& screen_;
  std::map<std::string, Placement> placements_;  // network thread once loaded; main thread when shown
};

}  // namespace game
