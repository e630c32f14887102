#include "engine/scene_loader.h"

#include <filesystem>
#include <fstream>

namespace engine {

bool SceneLoader::loadTable() {
  std::string file = contentDir_ + "/scenes/scenes.json";
  std::ifstream in(file);
  if (!in) {
    log_.error("content error: " + file + ": cannot be read");
    return false;
  }
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    log_.error("content error: " + file + ": expected {\"scenes\": [{\"index\", \"name\", \"file\"}, ...]}");
    return false;
  }
  scenes_.clear();
  const auto& arr = doc["scenes"];
  for (size_t i = 0; i < arr.size(); ++i) {
    const auto& e = arr[i];
    if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer() || !e.contains("name") ||
        !e["name"].is_string()) {
      log_.error("content error: " + file + ": /scenes/" + std::to_string(i) +
                 ": expected {\"index\": int, \"name\": text}");
      return false;
    }
    SceneEntry s{e["index"].get<int>(), e["name"].get<std::string>(), e.value("file", std::string())};
    scenes_.push_back(std::move(s));
  }
  return true;
}

void SceneLoader::load(int index) {
  request_ = index;
  pending_ = true;
}

void SceneLoader::load(std::string_view name) {
  for (const auto& s : scenes_) {
    if (s.name == name) {
      load(s.index);
      return;
    }
  }
  log_.error("content error: no scene named \"" + std::string(name) + "\" in the scene table");
}

std::optional<LoadedScene> SceneLoader::takeRequest() {
  pending_ = false;
  int index = request_;
  const SceneEntry* entry = nullptr;
  for (const auto& s : scenes_)
    if (s.index == index) entry = &s;
  if (!entry) {
    log_.error("content error: scene index " + std::to_string(index) + " is not in the scene table");
    return std::nullopt;
  }
  std::string file = contentDir_ + "/scenes/" + entry->file;
  if (entry->file.empty() || !std::filesystem::exists(file)) {
    log_.error("content error: scene " + std::to_string(index) + " (" + entry->name + ") has no scene file" +
               (entry->file.empty() ? std::string() : " " + file));
    return std::nullopt;
  }
  std::string err;
  auto def = readSceneFile(file, err);
  if (!def) {
    log_.error("content error: " + err);
    return std::nullopt;
  }
  return LoadedScene{index, entry->name, std::move(file), std::move(*def)};
}

}  // namespace engine
