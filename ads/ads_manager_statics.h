// The ad manager's process-wide switches that other modules read before the ad manager exists.
#pragma once

#include "engine/world.h"

namespace game {

struct AdsManagerStatics {
  bool Logs = false;  // true silences diagnostic logging; the manager copies DisableDebugLogs here when it wakes
  static AdsManagerStatics& Instance(engine::World& w) { return w.service<AdsManagerStatics>(); }
};

}  // namespace game
