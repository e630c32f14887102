// Scene files parsed into plain definition structs with defaults.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

// Our scenes scale objects by 0.5 to 2 and show 3 units above and below the centre; far past that, every
// picture drawn is many screens large.
constexpr float MAX_SCALE = 10;
constexpr float MIN_HALF_HEIGHT = 0.5f, MAX_HALF_HEIGHT = 1000;
constexpr float MIN_ZOOM = 0.1f, MAX_ZOOM = 6;
constexpr float MAX_ASPECT = 10;

struct ScriptDef {
  std::string type;
  nlohmann::json fields = nlohmann::json::object();
  std::string path;  // JSON path, for error lines
  bool enabled = true;
};

struct ObjectDef {
  std::string id;  // what references name; defaults to the name
  std::string name;
  std::string tag;
  std::string parent;  // an id
  Vec3 pos;
  float rot = 0;
  Vec3 scale{1, 1, 1};
  bool active = true;
  bool persistent = false;
  std::optional<Sprite> sprite;
  std::optional<Collider> collider;
  std::optional<SpriteButton> button;
  std::string buttonTarget;
  std::optional<UiImage> uiImage;
  std::optional<UiButton> uiButton;
  std::string uiButtonTarget;
  std::optional<Text> text;
  std::optional<Sound> sound;
  std::optional<EmitterDef> particles;
  std::optional<Camera> camera;
  std::vector<ScriptDef> scripts;
  std::string path;
};

struct SceneDef {
  std::string name;
  std::vector<ObjectDef> objects;
};

// Parses a scene document; on failure returns nullopt and sets error to "<name>: <json path>: expected ..."
// (or
// "<name>: is not valid JSON", or a limit it is past).
std::optional<SceneDef> parseSceneText(const std::string& text, const std::string& name, std::string& error);
std::optional<SceneDef> readSceneFile(const std::string& file, std::string& error);

}  // namespace engine
