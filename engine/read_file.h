// Reading a file the game did not write: a regular file only, never more than a cap, never blocking.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// The whole file, or nullopt with "<path>: <why>" in `error` (missing, a folder, a device or pipe, over the
// cap).
std::optional<std::string> readFile(const std::string& path, size_t maxBytes, std::string& error);

// The last `maxBytes` of a file of lines, from the first line that starts inside them; `cut` tells whether
// anything was left out before. Refuses what readFile refuses, except a size over the cap.
std::optional<std::string> readTail(const std::string& path, size_t maxBytes, bool& cut, std::string& error);

// What a path holds, before a library opens it blindly: nothing, a regular file of `size` bytes, or something
// else (a folder, a device, a pipe, a dangling link), following links.
enum class PathKind { Missing, Regular, Other };
PathKind pathKind(const std::string& path, unsigned long long* size = nullptr);

}  // namespace engine
