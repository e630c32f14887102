// The ad event sender: a catalogue value or a free text becomes one analytics event and a diagnostic line.
#pragma once

#include <string_view>

#include "ads/events.h"
#include "engine/world.h"

namespace game {

struct LogHelper {
  // The value's event name through LogGAEvent; a value without a name sends and writes nothing.
  static void LogSender(engine::World& w, Events Log);
  // "ZU >> " + log through Logging.Log, and one analytics event named log.
  static void LogGAEvent(engine::World& w, std::string_view log);
  // Diagnostic lines only; no analytics event.
  static void MissionOrLevelStartedEventLog(engine::World& w, std::string_view GameMode, int LevelNumber);
  static void MissionOrLevelFailEventLog(engine::World& w, std::string_view GameMode, int LevelNumber);
  static void MissionOrLevelCompletedEventLog(engine::World& w, std::string_view GameMode, int LevelNumber);
};

}  // namespace game
