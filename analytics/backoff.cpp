/*
 * Computes a capped, randomised wait; each call advances the generator, so equal arguments give
 * different waits.
 */
#include "analytics/backoff.h"

#include <algorithm>
#include <cmath>

namespace analytics {

Backoff::Backoff(double baseSeconds, double maxSeconds, uint64_t seed)
    : base_(baseSeconds), max_(maxSeconds), rng_(seed) {}

double Backoff::delay(int failures, double atLeast) {
  // Base 2, maximum 60 and 4 failures give ceiling 16, so 8 to 16 seconds.
  const int doublings = std::clamp(failures - 1, 0, 60);
  const double ceiling = std::min(max_, base_ * std::ldexp(1.0, doublings));
  const double jittered = ceiling / 2 + std::uniform_real_distribution<double>(0, ceiling / 2)(rng_);
  return std::min(max_, std::max(jittered, atLeast));
}

}  // namespace analytics
