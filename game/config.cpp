/*
 * Builds the store settings from the built-in values, replacing each one only when the JSON file
 * holds a non-empty text for it, so one bad entry does not cost the other.
 */
#include "game/config.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace game {

Config Config::load(engine::World& w) {
  Config c;
  const std::string file = w.scenes().contentDir() + "/config/game.json";
  std::ifstream in(file);
  if (!in) {
    w.log().error("content error: " + file + ": cannot be read; using the built-in settings");
    return c;
  }
  // With exceptions turned off, malformed JSON comes back as a discarded value and is reported
  // like a non-object instead of throwing.
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    w.log().error("content error: " + file +
                  ": expected a JSON object {\"packageId\": text, \"storeBase\": text}");
    return c;
  }
  auto text = [&](const char* key, std::string& out) {
    auto it = doc.find(key);
    // An absent key keeps its built-in value without a message.
    if (it == doc.end()) return;
    if (it->is_string() && !it->get<std::string>().empty())
      out = it->get<std::string>();
    else
      w.log().error("content error: " + file + ": /" + key + ": expected a non-empty text");
  };
  text("packageId", c.packageId);
  text("storeBase", c.storeBase);
  return c;
}

}  // namespace game
