/*
 * Packs a category, scene and value into one event name and hands it to the device's analytics
 * client, or sends nothing when the device has none; diagnostic text goes to the world's log
 * instead.
 */
#include "analytics/analytics.h"

#include "engine/float_text.h"

namespace game {

namespace {
void send(engine::World& w, const std::string& name) {
  if (auto* client = w.device().analytics()) client->logEvent(name);
}
}  // namespace

std::string shortestText(float value) {
  return engine::shortestText(value);
}

// Underscores join the three parts, so LogGamePlay for scene "3" sends "VYR >> _3_1".
void Analytics::LogEvent(engine::World& w, std::string_view eventCategory, std::string_view eventName,
                         float value) {
  std::string name(eventCategory);
  name += '_';
  name += eventName;
  name += '_';
  name += shortestText(value);
  send(w, name);
}

void Analytics::LogLevelStart(engine::World& w, std::string_view SceneSequnce) {
  send(w, "Level_Start_" + std::string(SceneSequnce));
}

void Analytics::LogGamePlay(engine::World& w, std::string_view SceneSequnce) {
  LogEvent(w, "VYR >> ", SceneSequnce, 1);
  // Always written, diagnostics on or off.
  w.log().line(SceneSequnce, "info");
}

void Analytics::LogLevelComplete(engine::World& w, std::string_view SceneSequnce) {
  send(w, "Level_Complete_" + std::string(SceneSequnce));
}

void Logging::Log(engine::World& w, std::string_view message) {
  w.log().diagnostic(message);
}

}  // namespace game
