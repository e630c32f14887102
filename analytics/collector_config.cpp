#include "analytics/collector_config.h"

#include <nlohmann/json.hpp>

#include "analytics/upload_protocol.h"
#include "engine/json_file.h"

namespace analytics {

std::string collectorFromConfig(const std::string& contentDir, std::string& error) {
  error.clear();
  const std::string file = contentDir + "/config/game.json";
  std::string unread;
  // The game's own settings reader (within the same limits) reports a missing or broken file; here it only
  // means no collector.
  const auto doc = engine::readJsonFile(file, unread, {64u << 10, 8});
  if (!doc || !doc->is_object() || !doc->contains("analyticsCollector")) return {};
  const auto& v = (*doc)["analyticsCollector"];
  if (!v.is_string()) {
    error = "content error: " + file + ": /analyticsCollector: expected a text, an http(s) address or empty";
    return {};
  }
  const std::string url = v.get<std::string>();
  if (url.empty()) return {};
  if (const std::string why = checkUploadAddress(url); !why.empty()) {
    error = "content error: " + file + ": /analyticsCollector: \"" + url + "\" " + why +
            "; events stay on this device";
    return {};
  }
  return url;
}

}  // namespace analytics
