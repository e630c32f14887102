/*
 * Fills the struct's defaults first, then lets an accepted entry overwrite its own field, so a
 * caller gets a complete Config whatever the file holds.
 */
#include "common/config.h"

#include "engine/json_file.h"

namespace game {

Config Config::load(engine::World& w) {
  Config c;
  const std::string file = w.scenes().contentDir() + "/config/game.json";
  std::string err;
  auto parsed = engine::readJsonFile(file, err, {64u << 10, 8});
  if (!parsed) {
    w.log().contentError(err + "; using the built-in settings");
    return c;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    w.log().contentError(file + ": expected a JSON object {\"packageId\": text, \"storeBase\": text}");
    return c;
  }
  // An absent key returns without a log line; a key present as 5 or "" is logged and leaves the
  // default in out.
  auto text = [&](const char* key, std::string& out) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (it->is_string() && !it->get<std::string>().empty())
      out = it->get<std::string>();
    else
      w.log().contentError(file + ": /" + key + ": expected a non-empty text");
  };
  text("packageId", c.packageId);
  text("storeBase", c.storeBase);
  return c;
}

}  // namespace game
