// What a script reads of its scene-set fields; a wrong type is recorded as an error and the default served.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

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
