// The run's one random stream, seeded from the command line so a script replays to the same trace.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // Our own mapping keeps traces identical across standard libraries.
  float range(float lo, float hi) {
    uint32_t v = engine_();
    return lo + (hi - lo) * static_cast<float>(v >> 8) / static_cast<float>(1u << 24);
  }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

}  // namespace engine
