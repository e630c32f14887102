/*
 * Channels are added one by one into 32-bit sums the caller has cleared, then one pass bends the
 * sums into 16 bits.
 */
#include "platform/sdl/soft_limit.h"

#include <cmath>
#include <cstdlib>

namespace sdlfront {

void addScaled(int32_t* sum, const int16_t* pcm, int n, int volume) {
  for (int i = 0; i < n; ++i) sum[i] += pcm[i] * volume / 128;
}

void softLimit(const int32_t* sum, int16_t* out, int n) {
  constexpr float ROOM = 32767.0f - float(KNEE);
  for (int i = 0; i < n; ++i) {
    const int32_t s = sum[i];
    if (std::abs(s) <= KNEE) {
      out[i] = static_cast<int16_t>(s);
      continue;
    }
    // tanh's slope is 1 at the knee, so the bend starts without a kink.
    const float over = (float(std::abs(s)) - float(KNEE)) / ROOM;
    // A sum of 32767 gives over = 1, tanh 0.762 and a level of 30814.
    const float level = float(KNEE) + ROOM * std::tanh(over);
    const int16_t v = static_cast<int16_t>(std::lround(std::fmin(level, 32767.0f)));
    out[i] = s < 0 ? static_cast<int16_t>(-v) : v;
  }
}

}  // namespace sdlfront
