// Reads a save of the older JSON format ({"version":1,"ints":{...},"strings":{...}}) for a one-time import.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

struct LegacyPrefs {
  std::map<std::string, int> ints;
  std::map<std::string, std::string> strings;
};

// Nullopt with an empty `problem` when there is no such file; nullopt with what is wrong when it
// cannot be read or has the wrong shape.
std::optional<LegacyPrefs> readLegacyPrefs(const std::filesystem::path& file, std::string& problem);

}  // namespace engine
