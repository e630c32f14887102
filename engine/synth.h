// Our own sound synthesiser: renders a recipe into a clip, the same samples for the same seed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/sound_recipe.h"

namespace engine {

struct Clip {
  std::vector<int16_t> samples;
  int sampleRate = 44100;
  int channels = 1;
  float seconds = 0;
};

// Length of the clip synthesize() makes, without rendering it.
float recipeSeconds(const SoundRecipe& r);

// Deterministic for a given seed; mono int16.
Clip synthesize(const SoundRecipe& r, uint32_t seed);

}  // namespace engine
