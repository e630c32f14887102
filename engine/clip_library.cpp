#include "engine/clip_library.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace engine {

const SoundRecipe* ClipLibrary::recipe(std::string_view clip, std::string* error) {
  std::string key(clip);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    std::string file = dir_ + "/" + key + ".json";
    std::ifstream in(file);
    std::optional<SoundRecipe> r;
    std::string err;
    if (!in) {
      err = file + ": cannot be read";
    } else {
      auto doc = nlohmann::json::parse(in, nullptr, false);
      if (doc.is_discarded())
        err = file + ": is not valid JSON";
      else if (!(r = parseRecipe(doc, err)))
        err = file + ": " + err;
    }
    if (!r && error) *error = "content error: " + err;
    it = cache_.emplace(key, std::move(r)).first;
  }
  return it->second ? &*it->second : nullptr;
}

float ClipLibrary::seconds(std::string_view clip) {
  const SoundRecipe* r = recipe(clip);
  return r ? recipeSeconds(*r) : 0.0f;
}

}  // namespace engine
