// Channels summed wider than a sample, and the sum brought back into 16 bits by a soft knee: several loud
// clips at once round off near full scale instead of clipping flat, and anything quieter passes unchanged.
#pragma once

#include <cstdint>

namespace sdlfront {

// Adds `n` samples of `pcm` at `volume` (0..128, SDL's mixer scale) into `sum`.
void addScaled(int32_t* sum, const int16_t* pcm, int n, int volume);

// Below this level a sum passes as it is; above it, it bends towards full scale and never reaches past it.
constexpr int32_t KNEE = 24576;

// `n` summed samples as 16-bit output.
void softLimit(const int32_t* sum, int16_t* out, int n);

}  // namespace sdlfront
