/*
 * Loads an old JSON save into two maps, all or nothing. The text is read under a size cap and
 * parsed without exceptions, then checkShape validates every entry before one is copied. That
 * order lets the copying loops convert values without checking them again.
 */
#include "engine/prefs_json_import.h"

#include <climits>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/read_file.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// An old save held a handful of keys; anything near this size is not one.
constexpr size_t MAX_BYTES = 1u << 20;

std::optional<int> asInt(const Json& v) {
  // Unsigned comes first because the library counts unsigned values as integers too, and one above
  // the int64 range would wrap in the signed branch. 3000000000 is refused here.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return static_cast<int>(i);
  }
  return std::nullopt;
}

// Returns an empty string when the document is good, otherwise the first problem found.
std::string checkShape(const Json& doc) {
  if (!doc.is_object()) return "top level is not a JSON object";
  const auto version = doc.find("version");
  if (version == doc.end()) return "no \"version\" field";
  if (asInt(*version) != std::optional<int>(1)) return "unsupported \"version\" " + version->dump();
  const auto ints = doc.find("ints");
  if (ints == doc.end() || !ints->is_object()) return "\"ints\" is missing or not an object";
  for (const auto& [key, value] : ints->items()) {
    if (!asInt(value)) return "\"ints\".\"" + key + "\" is not a 32-bit integer: " + value.dump();
  }
  const auto strings = doc.find("strings");
  if (strings == doc.end() || !strings->is_object()) return "\"strings\" is missing or not an object";
  for (const auto& [key, value] : strings->items()) {
    if (!value.is_string()) return "\"strings\".\"" + key + "\" is not a string: " + value.dump();
  }
  return {};
}

}  // namespace

std::optional<LegacyPrefs> readLegacyPrefs(const std::filesystem::path& file, std::string& problem) {
  problem.clear();
  // A folder or dangling link is not Missing, so it goes on to readFile and is reported as a
  // problem.
  if (pathKind(file.string()) == PathKind::Missing) return std::nullopt;
  std::string why;
  auto text = readFile(file.string(), MAX_BYTES, why);
  if (!text) {
    // readFile's message starts with the path and ": ", hence the 2. For "a.json" the cut is at 8,
    // leaving for example "is larger than 1048576 bytes".
    problem = "cannot be read (" + why.substr(file.string().size() + 2) + ")";
    return std::nullopt;
  }
  const std::string& bytes = *text;
  const Json doc = Json::parse(bytes, nullptr, false);
  if (doc.is_discarded()) {
    problem = "is not valid JSON (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  problem = checkShape(doc);
  if (!problem.empty()) {
    problem = "has the wrong shape: " + problem;
    return std::nullopt;
  }
  LegacyPrefs out;
  // Dereferencing asInt and indexing a const document both rely on checkShape having passed.
  for (const auto& [key, value] : doc["ints"].items()) out.ints.emplace(key, *asInt(value));
  for (const auto& [key, value] : doc["strings"].items()) out.strings.emplace(key, value.get<std::string>());
  return out;
}

}  // namespace engine
