// Backoff: how long the uploader waits before its next try after a failure, doubling with jitter.
#pragma once

#include <cstdint>
#include <random>

namespace analytics {

class Backoff {
 public:
  Backoff(double baseSeconds, double maxSeconds, uint64_t seed);
  // The wait before try `failures + 1`: half of min(max, base * 2^(failures-1)) plus up to as much
  // again at random, so many devices that failed together do not come back together.
  // At least `atLeast` (a collector's Retry-After), never more than the maximum.
  double delay(int failures, double atLeast = 0);

 private:
  double base_, max_;
  std::mt19937_64 rng_;
};

}  // namespace analytics
