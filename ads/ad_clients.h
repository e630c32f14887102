// The outside services the ad code talks to in this run; a session installs them, and without them nothing is
// asked.
#pragma once

#include "ads/analytics_dependencies.h"
#include "ads/primary_ad_client.h"
#include "ads/secondary_ad_client.h"
#include "engine/world.h"

namespace game {

struct AdClients {
  PrimaryAdClient* primary = nullptr;
  SecondaryAdClient* secondary = nullptr;
  AnalyticsDependencies* analytics = nullptr;
  static AdClients& of(engine::World& w) { return w.service<AdClients>(); }
};

}  // namespace game
