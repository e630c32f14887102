/*
 * Reads a clip's recipe file on first request and keeps the outcome, success or failure, so a
 * missing or bad clip is not read from disk again.
 */
#include "engine/clip_library.h"

#include "engine/json_file.h"

namespace engine {

const SoundRecipe* ClipLibrary::recipe(std::string_view clip, std::string* error) {
  std::string key(clip);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    std::string file = dir_ + "/" + key + ".json";
    Entry e;
    if (auto doc = readJsonFile(file, e.error, {256u << 10, 16});
        doc && !(e.recipe = parseRecipe(*doc, e.error)))
      e.error = file + ": " + e.error;
    it = cache_.emplace(key, std::move(e)).first;
  }
  if (!it->second.recipe && error) *error = it->second.error;
  // Map nodes stay put when the table grows, so this pointer outlives later lookups.
  return it->second.recipe ? &*it->second.recipe : nullptr;
}

float ClipLibrary::seconds(std::string_view clip) {
  const SoundRecipe* r = recipe(clip);
  return r ? recipeSeconds(*r) : 0.0f;
}

}  // namespace engine
