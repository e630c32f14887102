// A content JSON file read within limits: its size, and how deep its arrays and objects nest.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace engine {

struct JsonLimits {
  size_t maxBytes = 4u << 20;
  int maxDepth = 64;
};

// Whether text is within the limits (else "<name>: <why>" in `error`), before any parser recurses into it.
bool withinJsonLimits(const std::string& text, const std::string& name, std::string& error,
                      JsonLimits limits = {});
// The parsed document, or nullopt with "<path>: <why>" in `error`.
std::optional<nlohmann::json> readJsonFile(const std::string& path, std::string& error,
                                           JsonLimits limits = {});
// The same for text already in memory; `name` stands for the path in the error.
std::optional<nlohmann::json> parseJsonText(const std::string& text, const std::string& name,
                                            std::string& error, JsonLimits limits = {});

}  // namespace engine
