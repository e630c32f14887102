#include "analytics/events_jsonl_import.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace analytics {

LegacyEvents readLegacyEvents(const std::filesystem::path& file) {
  LegacyEvents out;
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return out;
  out.found = true;
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  if (!std::filesystem::is_regular_file(status) || !(bytes << in.rdbuf())) {
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, ec) == 0) return out;
    out.problem = "cannot be read";
    return out;
  }
  std::istringstream lines(bytes.str());
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    const auto doc = nlohmann::json::parse(line, nullptr, false);
    const bool whole = doc.is_object() && doc.contains("name") && doc["name"].is_string() &&
                       doc.contains("time") && doc["time"].is_number() && doc.contains("session") &&
                       doc["session"].is_string();
    if (!whole) {
      ++out.skipped;
      continue;
    }
    out.events.push_back(
        {doc["name"].get<std::string>(), doc["time"].get<double>(), doc["session"].get<std::string>()});
  }
  return out;
}

}  // namespace analytics
