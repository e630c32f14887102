#include "analytics/collector_config.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/upload_protocol.h"

namespace analytics {

std::string collectorFromConfig(const std::string& contentDir, std::string& error) {
  error.clear();
  const std::string file = contentDir + "/config/game.json";
  std::ifstream in(file);
  // The game's own settings reader reports a missing or broken file; here it only means no collector.
  if (!in) return {};
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object() || !doc.contains("analyticsCollector")) return {};
  const auto& v = doc["analyticsCollector"];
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
