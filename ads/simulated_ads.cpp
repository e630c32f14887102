/*
 * Builds the simulated services of a run, publishes them through AdClients and withdraws them at
 * the end.
 */
#include "ads/simulated_ads.h"

#include "ads/ad_clients.h"
#include "ads/network_config.h"

namespace game {

SimulatedAds::SimulatedAds(engine::World& w, const std::string& profile)
    : w_(w),
      screen_(w),
      consent_(w, net_, screen_),
      primary_(w, net_, screen_, consent_),
      secondary_(w, net_, screen_),
      analytics_(w, net_) {
  NetworkConfig& cfg = NetworkConfig::of(w);
  cfg.load(w);
  if (!cfg.useProfile(profile))
    w.log().error("ads: no network profile named \"" + profile + "\"; using \"fill\"");
  AdClients& c = AdClients::of(w);
  c.primary = &primary_;
  c.secondary = &secondary_;
  c.analytics = &analytics_;
  w.addFrameListener(this);
}

SimulatedAds::~SimulatedAds() {
  w_.removeFrameListener(this);
  // AdClients holds plain pointers to members of this object, so they are cleared before those
  // members are destroyed.
  AdClients::of(w_) = AdClients{};
}

}  // namespace game
