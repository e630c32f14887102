// When a full-screen format asks again after a failed load: 2, 4, 8 … up to 64 s, each wait drawn between
// half and the whole of its step from a stream of its own, so the run's other draws stay where they are. A
// fill starts the steps over.
#pragma once

#include <cstdint>

#include "engine/random.h"

namespace game {

class LoadRetry {
 public:
  static constexpr double FIRST_STEP = 2, LAST_STEP = 64;

  explicit LoadRetry(uint32_t seed) : random_(seed) {}
  // The load failed at `now` (real time): the next try is due after the next step.
  void failed(double now);
  void filled() {
    step_ = FIRST_STEP;
    pending_ = false;
  }
  // A load is going out now; whatever was due is spent.
  void cancel() { pending_ = false; }
  bool pending() const { return pending_; }
  bool due(double now) const { return pending_ && now >= at_; }

 private:
  engine::Random random_;
  double step_ = FIRST_STEP;
  double at_ = 0;
  bool pending_ = false;
};

}  // namespace game
