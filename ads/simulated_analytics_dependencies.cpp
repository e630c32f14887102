/*
 * Answers the dependency check from the configuration as it stands when the check is asked for; a
 * change made during the latency affects the next check, not this one.
 */
#include "ads/simulated_analytics_dependencies.h"

#include "ads/ad_trace.h"
#include "ads/network_config.h"

namespace game {

void SimulatedAnalyticsDependencies::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  NetworkConfig& cfg = NetworkConfig::of(w_);
  serviceLine(w_, "analytics", "check-dependencies");
  DependencyStatus s = cfg.analytics == DependencyOutcome::Available ? DependencyStatus::Available
                                                                     : DependencyStatus::UnavailableMissing;
  engine::World* w = &w_;
  // With a latency of 0.2, a check made at 3.0 is answered at the first frame boundary at or after
  // 3.2.
  net_.at(w_.clock().realTime + cfg.analyticsLatency, [w, s, done] {
    serviceLine(*w, "analytics", "dependencies", "status", dependencyStatusName(s));
    if (done) done(s);
  });
}

void SimulatedAnalyticsDependencies::setAnalyticsCollectionEnabled(bool enabled) {
  enabled_ = enabled;
  serviceLine(w_, "analytics", enabled ? "collection-enabled" : "collection-disabled");
}

}  // namespace game
