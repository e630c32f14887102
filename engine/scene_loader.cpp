/*
 * Keeps the scene table and turns a request for a scene into a parsed definition. loadTable() must
 * have filled the table before load() by name or takeRequest() can find anything. Both load()
 * forms only record an index; takeRequest() later resolves it against the table, reads the file
 * through the cache and hands back the result. It does not change the current scene, which is done
 * separately through setCurrent().
 */
#include "engine/scene_loader.h"

#include <filesystem>

#include "engine/json_file.h"

namespace engine {

// Build indices are small; a larger one is a typo, not a scene.
constexpr long long MAX_INDEX = 9999;

SceneLoader::SceneLoader(std::string contentDir, Log& log, std::shared_ptr<SceneFiles> files)
    : contentDir_(std::move(contentDir)),
      log_(log),
      files_(files ? std::move(files) : std::make_shared<SceneFiles>()) {}

bool SceneLoader::loadTable() {
  std::string file = contentDir_ + "/scenes/scenes.json";
  std::string err;
  auto parsed = readJsonFile(file, err);
  if (!parsed) {
    log_.contentError(err);
    return false;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    log_.contentError(file + ": expected {\"scenes\": [{\"index\", \"name\", \"file\"}, ...]}");
    return false;
  }
  scenes_.clear();
  const auto& arr = doc["scenes"];
  for (size_t i = 0; i < arr.size(); ++i) {
    const auto& e = arr[i];
    const std::string at = file + ": /scenes/" + std::to_string(i);
    if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() || !e.contains("name") ||
        !e["name"].is_string()) {
      log_.contentError(at + ": expected {\"index\": int, \"name\": text, \"file\": text}");
      return false;
    }
    const auto& index = e["index"];
    // Non-negative JSON integers are stored unsigned, so they are compared that way:
    // 18446744073709551615 read as signed would become -1. The check comes before get<int>(),
    // which would narrow silently.
    if ((index.is_number_unsigned() ? index.get<unsigned long long>() > MAX_INDEX
                                    : index.get<long long>() < 0 || index.get<long long>() > MAX_INDEX)) {
      log_.contentError(at + "/index: expected a whole number from 0 to " + std::to_string(MAX_INDEX));
      return false;
    }
    if (e.contains("file") && !e["file"].is_string()) {
      log_.contentError(at + "/file: expected the scene file's name");
      return false;
    }
    SceneEntry s{index.get<int>(), e["name"].get<std::string>(), e.value("file", std::string())};
    scenes_.push_back(std::move(s));
  }
  return true;
}

// One slot holds the request, so the last call wins: load(2) then load(5) opens 5.
void SceneLoader::load(int index) {
  request_ = index;
  pending_ = true;
}

// An unknown name is logged and leaves any earlier request pending.
void SceneLoader::load(std::string_view name) {
  for (const auto& s : scenes_) {
    if (s.name == name) {
      load(s.index);
      return;
    }
  }
  log_.contentError("no scene named \"" + std::string(name) + "\" in the scene table");
}

void SceneLoader::setCurrent(int index, std::string name) {
  index_ = index;
  name_ = std::move(name);
  if (hook_) hook_(index_, name_);
}

std::optional<LoadedScene> SceneLoader::takeRequest() {
  // Cleared before anything can fail, so a bad scene is reported once and does not stay pending.
  pending_ = false;
  int index = request_;
  const SceneEntry* entry = nullptr;
  // There is no early exit: of entries sharing an index the last is taken, while load() by name
  // takes the first match.
  for (const auto& s : scenes_)
    if (s.index == index) entry = &s;
  if (!entry) {
    log_.contentError("scene index " + std::to_string(index) + " is not in the scene table");
    return std::nullopt;
  }
  std::string file = contentDir_ + "/scenes/" + entry->file;
  if (entry->file.empty() || !std::filesystem::exists(file)) {
    log_.contentError("scene " + std::to_string(index) + " (" + entry->name + ") has no scene file" +
                      (entry->file.empty() ? std::string() : " " + file));
    return std::nullopt;
  }
  SceneFiles::Read read = files_->read(file);
  if (!read.def) {
    log_.contentError(read.error);
    return std::nullopt;
  }
  return LoadedScene{index, entry->name, std::move(file), std::move(read.def)};
}

}  // namespace engine
