/*
 * Loads JSON in steps that each guard the next: the read is capped, the size is checked, a flat
 * scan measures the nesting, and only then does the recursive parser run. The first step to fail
 * fills the error and ends the load.
 */
#include "engine/json_file.h"

#include <algorithm>

#include "engine/read_file.h"

namespace engine {
namespace {

// The deepest nesting of arrays and objects, found before the parser recurses into it.
int nestingDepth(const std::string& text, int stopAt) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets inside strings are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // Stops at the first level too deep: with a limit of 64, the 65th open bracket returns 65.
      if (deepest > stopAt) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool withinJsonLimits(const std::string& text, const std::string& name, std::string& error,
                      JsonLimits limits) {
  // Text already in memory has not passed the file reader's cap, so the size is tested here too,
  // before the scan walks it.
  if (text.size() > limits.maxBytes) {
    error = name + ": is larger than " + std::to_string(limits.maxBytes) + " bytes";
    return false;
  }
  if (nestingDepth(text, limits.maxDepth) > limits.maxDepth) {
    error = name + ": nests arrays and objects deeper than " + std::to_string(limits.maxDepth) + " levels";
    return false;
  }
  return true;
}

std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& name,
                                            std::string& error, JsonLimits limits) {
  if (!withinJsonLimits(text, name, error, limits)) return std::nullopt;
  // The false argument turns exceptions off; a syntax error comes back as a discarded value
  // instead.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = name + ": is not valid JSON";
    return std::nullopt;
  }
  return doc;
}

std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error, JsonLimits limits) {
  auto text = readFile(path, limits.maxBytes, error);
  if (!text) return std::nullopt;
  return parseJsonText(*text, path, error, limits);
}

}  // namespace engine
