// Reading a file the game did not write: a regular file only, never more than a cap, never blocking.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The whole file, or nullopt with "<path>: <why>" in `error` (missing, a folder, a device or pipe, over the
// cap).
std::optional<std::string> readFile(const std::string& path, size_t maxBytes, std::string& error);

}  // namespace engine
