// Scene files parsed once and kept while unchanged on disk; every world of the process that holds the same
// cache (the game's and the window's scouts) shares what any of them parsed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {

struct SceneDef;

class SceneFiles {
 public:
  struct Read {
    std::shared_ptr<const SceneDef> def;  // null when the file could not be read or parsed
    std::string error;
  };

  // The scene as the file is now (or why it cannot be read): what was kept if the file has not changed since
  // it was read, else read at once. Safe from any thread; two reading one new file at once both parse it.
  Read read(const std::string& file);

 private:
  struct Stamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    Stamp stamp;  // taken before reading: a file changed meanwhile is read again next time
    Read read;
  };
  static std::optional<Stamp> stampOf(const std::string& file);

  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
