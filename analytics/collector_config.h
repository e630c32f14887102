// Where the game's analytics go: the collector's address from content/config/game.json
// ("analyticsCollector").
#pragma once

#include <string>

namespace analytics {

// The address, or "" for none (no file, no key, or an empty text: events stay on this device).
// A value that is not an http(s) address gives "" and says why in `error`.
std::string collectorFromConfig(const std::string& contentDir, std::string& error);

}  // namespace analytics
