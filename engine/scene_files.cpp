/*
 * Hands out parsed scenes from a map keyed by path, comparing the file's current stat stamp with
 * the kept one and parsing again when they differ; a failed parse is kept too, with its error.
 */
#include "engine/scene_files.h"

#include <sys/stat.h>

#include "engine/scene_def.h"

namespace engine {

std::optional<SceneFiles::Stamp> SceneFiles::stampOf(const std::string& file) {
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
               static_cast<uint64_t>(st.st_size),
               int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

SceneFiles::Read SceneFiles::read(const std::string& file) {
  const auto stamp = stampOf(file);
  {
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(file); it != entries_.end() && stamp && it->second.stamp == *stamp)
      return it->second.read;
  }
  Read r;
  if (auto def = readSceneFile(file, r.error)) r.def = std::make_shared<const SceneDef>(std::move(*def));
  // Parsing ran without the lock, so a slow file holds up no other thread; the last to finish
  // fills the entry.
  std::lock_guard lock(mutex_);
  if (stamp)
    entries_[file] = {*stamp, r};
  else
    entries_.erase(file);
  return r;
}

}  // namespace engine
