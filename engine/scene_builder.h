// Builds a parsed scene into the world: every object first so references resolve, then scripts, then awake.
#pragma once

#include <string>

#include "engine/scene_def.h"

namespace engine {

class World;

class SceneBuilder {
 public:
  SceneBuilder(World& w, const SceneDef& def, const std::string& file) : w_(w), def_(def), file_(file) {}
  void build();

 private:
  ObjectId target(const std::string& id, const std::string& path,
                  const std::function<ObjectId(const std::string&)>& resolve);
  void error(const std::string& text);
  World& w_;
  const SceneDef& def_;
  const std::string& file_;
};

}  // namespace engine
