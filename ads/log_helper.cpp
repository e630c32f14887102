/*
 * Turns catalogue events and level milestones into text lines for Logging; the catalogue events
 * and free texts also go to the analytics client.
 */
#include "ads/log_helper.h"

#include <string>

#include "analytics/analytics.h"

namespace game {

void LogHelper::LogSender(engine::World& w, Events Log) {
  if (auto name = eventName(Log)) LogGAEvent(w, *name);
}

void LogHelper::LogGAEvent(engine::World& w, std::string_view log) {
  std::string line = "ZU >> ";
  line += log;
  Logging::Log(w, line);
  // The client gets the bare name without the "ZU >> " prefix. With no client on the device, the
  // diagnostic line above has still been written.
  if (auto* client = w.device().analytics()) client->logEvent(log);
}

namespace {
void levelLine(engine::World& w, std::string_view what, std::string_view GameMode, std::string_view level,
               int n) {
  std::string line = "ZU >> ";
  // Mode "Easy" and level 3 give "ZU >> LevelStarted_Easy_Level_3" for a start, but "ZU >>
  // LevelFail_Easy_Level_Number_3" for a failure.
  line.append(what).append(GameMode).append(level).append(std::to_string(n));
  Logging::Log(w, line);
}
}  // namespace

void LogHelper::MissionOrLevelStartedEventLog(engine::World& w, std::string_view GameMode, int LevelNumber) {
  levelLine(w, "LevelStarted_", GameMode, "_Level_", LevelNumber);
}

void LogHelper::MissionOrLevelFailEventLog(engine::World& w, std::string_view GameMode, int LevelNumber) {
  levelLine(w, "LevelFail_", GameMode, "_Level_Number_", LevelNumber);
}

void LogHelper::MissionOrLevelCompletedEventLog(engine::World& w, std::string_view GameMode,
                                                int LevelNumber) {
  levelLine(w, "LevelComplete_", GameMode, "_Level_", LevelNumber);
}

}  // namespace game
