/*
 * Reads at most the last 2 MiB of an old log and parses it line by line, counting lines that lack
 * a needed field or type instead of failing on them.
 */
#include "analytics/events_jsonl_import.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/read_file.h"

namespace analytics {

// More than the queue keeps: what lies before this many bytes from the end would be dropped at once anyway.
constexpr size_t MAX_TAIL_BYTES = 2u << 20;

LegacyEvents readLegacyEvents(const std::filesystem::path& file) {
  LegacyEvents out;
  if (engine::pathKind(file.string()) == engine::PathKind::Missing) return out;
  out.found = true;
  std::string why;
  auto bytes = engine::readTail(file.string(), MAX_TAIL_BYTES, out.cut, why);
  if (!bytes) {
    // Removes the leading path and two more characters, as the queue's log line already names the
    // file; why must be at least that long, or substr throws.
    out.problem = "cannot be read (" + why.substr(file.string().size() + 2) + ")";
    return out;
  }
  std::istringstream lines(*bytes);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    // With exceptions off, bad JSON gives a discarded value that fails is_object(). Each
    // contains() must precede its lookup, because a const lookup needs an existing key.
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
