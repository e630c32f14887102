// The analytics client's start-up as this game simulates it: the dependency check answers after its latency
// on the network thread, available or missing as content/config/ads.json says.
#pragma once

#include "ads/analytics_dependencies.h"
#include "ads/network_thread.h"
#include "engine/world.h"

namespace game {

class SimulatedAnalyticsDependencies : public AnalyticsDependencies {
 public:
  SimulatedAnalyticsDependencies(engine::World& w, NetworkThread& net) : w_(w), net_(net) {}
  void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void setAnalyticsCollectionEnabled(bool enabled) override;
  bool collectionEnabled() const { return enabled_; }

 private:
  engine::World& w_;
  NetworkThread& net_;
  bool enabled_ = true;
};

}  // namespace game
