// The scene table and scene changes: a load asked for during a frame happens at its end.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"
#include "engine/scene_files.h"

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
  std::shared_ptr<const SceneDef> def;
};

class SceneLoader {
 public:
  // `files` may be shared with other worlds of the process; without one the loader keeps its own.
  SceneLoader(std::string contentDir, Log& log, std::shared_ptr<SceneFiles> files = nullptr);

  bool loadTable();  // content/scenes/scenes.json
  const std::vector<SceneEntry>& table() const { return scenes_; }
  // At the end of this frame.
  void load(int index);
  void load(std::string_view name);
  bool pending() const { return pending_; }
  // The scene the game means to open next, so a front end may get its art ready; only a hint: -1 when none.
  void expect(int index) { expected_ = index; }
  int expected() const { return expected_; }
  // A scene shown between many others (the loading screen): a front end may keep its art throughout.
  void setRecurring(int index) { recurring_ = index; }
  int recurring() const { return recurring_; }
  // Reads the asked-for scene's file, or takes what it was when last read if it has not changed since; a bad
  // one is logged and the scene stays.
  std::optional<LoadedScene> takeRequest();

  int index() const { return index_; }
  const std::string& name() const { return name_; }
  // The scene now entered; the hook hears of it (the analytics funnel).
  void setCurrent(int index, std::string name);
  void setSceneHook(std::function<void(int index, std::string_view name)> f) { hook_ = std::move(f); }
  const std::string& contentDir() const { return contentDir_; }
  const std::shared_ptr<SceneFiles>& files() const { return files_; }

 private:
  std::string contentDir_;
  Log& log_;
  std::vector<SceneEntry> scenes_;
  int index_ = -1;
  std::string name_;
  std::function<void(int, std::string_view)> hook_;
  int request_ = -1;
  bool pending_ = false;
  int expected_ = -1;
  int recurring_ = -1;
  std::shared_ptr<SceneFiles> files_;
};

}  // namespace engine
