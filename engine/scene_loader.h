// The scene table and scene changes: a load asked for during a frame happens at its end.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/scene_def.h"

namespace engine {

struct SceneEntry {
  int index = 0;
  std::string name;
  std::string file;  // relative to the content's scenes/ folder
};

// A scene read from its file, ready to be built.
struct LoadedScene {
  int index = 0;
  std::string name;
  std::string file;
  SceneDef def;
};

class SceneLoader {
 public:
  SceneLoader(std::string contentDir, Log& log) : contentDir_(std::move(contentDir)), log_(log) {}

  bool loadTable();  // content/scenes/scenes.json
  const std::vector<SceneEntry>& table() const { return scenes_; }
  // At the end of this frame.
  void load(int index);
  void load(std::string_view name);
  bool pending() const { return pending_; }
  // Reads the asked-for scene's file; a bad one is logged and the scene stays.
  std::optional<LoadedScene> takeRequest();

  int index() const { return index_; }
  const std::string& name() const { return name_; }
  // The scene now entered; the hook hears of it (the analytics funnel).
  void setCurrent(int index, std::string name);
  void setSceneHook(std::function<void(int index, std::string_view name)> f) { hook_ = std::move(f); }
  const std::string& contentDir() const { return contentDir_; }

 private:
  std::string contentDir_;
  Log& log_;
  std::vector<SceneEntry> scenes_;
  int index_ = -1;
  std::string name_;
  std::function<void(int, std::string_view)> hook_;
  int request_ = -1;
  bool pending_ = false;
};

}  // namespace engine
