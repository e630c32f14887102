// The simulated outside services of one run: the network thread, the two ad networks, the consent service,
// the analytics client's start-up and the views they draw. Installed as the run's AdClients; `--ads` picks
// the profile.
#pragma once

#include <memory>
#include <string>

#include "ads/ad_screen.h"
#include "ads/network_thread.h"
#include "ads/simulated_analytics_dependencies.h"
#include "ads/simulated_consent.h"
#include "ads/simulated_primary_client.h"
#include "ads/simulated_secondary_client.h"
#include "engine/world.h"

namespace game {

class SimulatedAds : public engine::FrameListener {
 public:
  // Reads content/config/ads.json and answers with the named profile (fill, none or fail).
  SimulatedAds(engine::World& w, const std::string& profile);
  ~SimulatedAds() override;
  SimulatedAds(const SimulatedAds&) = delete;
  SimulatedAds& operator=(const SimulatedAds&) = delete;

  // The frame boundary: whatever the networks owe by now is delivered before posted work runs.
  void frameBegin(engine::World& w) override { net_.deliverDue(w.clock().realTime); }

  AdScreen& screen() { return screen_; }
  NetworkThread& net() { return net_; }

 private:
  engine::World& w_;
  NetworkThread net_;
  AdScreen screen_;
  SimulatedConsent consent_;
  SimulatedPrimaryClient primary_;
  SimulatedSecondaryClient secondary_;
  SimulatedAnalyticsDependencies analytics_;
};

}  // namespace game
