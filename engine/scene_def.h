// Scene files parsed into plain definition structs with defaults, and the reader scripts use for their fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.h"

namespace engine {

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

// Parses a scene document; on failure returns nullopt and sets error to "<file>: <json path>: expected ...".
std::optional<SceneDef> parseScene(const nlohmann::json& doc, const std::string& file, std::string& error);
std::optional<SceneDef> readSceneFile(const std::string& file, std::string& error);

class World;

// What a script reads of its scene-set fields; a wrong type is recorded as an error and the default served.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, const std::string& path,
              const std::function<ObjectId(const std::string&)>& resolve)
      : fields_(fields), path_(path), resolve_(resolve) {}
  float number(const char* key, float def = 0);
  int integer(const char* key, int def = 0);
  bool boolean(const char* key, bool def = false);
  std::string string(const char* key, std::string def = {});
  Vec2 vec2(const char* key, Vec2 def = {});
  ObjectId ref(const char* key);
  std::vector<ObjectId> refs(const char* key);
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  const nlohmann::json* at(const char* key);
  void fail(const char* key, const char* expected);
  const nlohmann::json& fields_;
  const std::string& path_;
  const std::function<ObjectId(const std::string&)>& resolve_;
  std::vector<std::string> errors_;
};

}  // namespace engine
