// Writing a file the player named: a regular file only, never blocking on a pipe or device in its place.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A descriptor open for writing on `path`, created or emptied, or -1 with "<path>: <why>" in `error`.
int openWritable(const std::string& path, std::string& error);
// The whole of `data` in `path`, or false with "<path>: <why>" in `error` (a full disk included).
bool writeFile(const std::string& path, std::string_view data, std::string& error);

}  // namespace engine
