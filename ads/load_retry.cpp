/*
 * Each failure draws its wait from the current step and then doubles that step, so the first wait
 * is 1 to 2 s and the second 2 to 4 s.
 */
#include "ads/load_retry.h"

#include <algorithm>

namespace game {

void LoadRetry::failed(double now) {
  at_ = now + static_cast<double>(random_.range(0.5f, 1.0f)) * step_;
  pending_ = true;
  step_ = std::min(step_ * 2, LAST_STEP);
}

}  // namespace game
