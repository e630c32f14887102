// Sound recipes by clip name, read from the content's sounds/ folder on first use.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/synth.h"

namespace engine {

class ClipLibrary {
 public:
  explicit ClipLibrary(std::string soundsDir) : dir_(std::move(soundsDir)) {}
  // Null for a clip with no readable recipe; `error` then says why, with the file and its JSON path.
  const SoundRecipe* recipe(std::string_view clip, std::string* error = nullptr);
  float seconds(std::string_view clip);

 private:
  struct Entry {
    std::optional<SoundRecipe> recipe;
    std::string error;
  };
  std::string dir_;
  std::unordered_map<std::string, Entry> cache_;
};

}  // namespace engine
