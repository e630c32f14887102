// Gameplay progress as named analytics events, and the switchable diagnostic logger.
#pragma once

#include <string>
#include <string_view>

#include "engine/world.h"

namespace game {

struct Analytics {
  static void initialize(engine::World&, bool) {}
  static void LogEvent(engine::World& w, std::string_view eventCategory, std::string_view eventName,
                       float value);
  static void LogLevelStart(engine::World& w, std::string_view SceneSequnce);
  static void LogGamePlay(engine::World& w, std::string_view SceneSequnce);
  static void LogLevelComplete(engine::World& w, std::string_view SceneSequnce);
  static void rewardedVideoFailed(engine::World&, std::string_view, int) {}
  static void rewardGivenToUser(engine::World&, std::string_view, int) {}
  static void GameOver(engine::World&) {}
};

struct Logging {
  // A diagnostic line: silent while the log has diagnostics off (the ad manager copies DisableDebugLogs
  // there).
  static void Log(engine::World& w, std::string_view message);
};

// A float in its shortest general text form: 1 -> "1", 0.5 -> "0.5".
std::string shortestText(float value);

}  // namespace game
