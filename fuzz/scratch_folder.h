// A fresh folder for one fuzz input's files, in memory where the machine has such a folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzing {

// Every save syncs; on a disk that would make each input slow.
inline std::filesystem::path scratchFolder(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir;
}

// The store's and queue's log lines are expected here, and not worth printing a million times.
inline void quiet(std::string_view, std::string_view) {}

}  // namespace fuzzing
