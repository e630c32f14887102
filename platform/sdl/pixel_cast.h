// Floats made pixels, range-checked first: a coordinate far off the output (a drag to x = 2e7) or a size past
// any raster must not overflow an int, which is undefined behaviour.
#pragma once

#include <algorithm>
#include <cmath>

namespace sdlfront {

// Far past any output, and small enough that a position plus a size still fits an int.
constexpr double PIXEL_RANGE = 1 << 24;

// `v` rounded by `round` (std::floor, std::ceil, std::round, std::trunc), clamped to +-PIXEL_RANGE; NaN is
// 0.
template <typename Round>
int toPixel(double v, Round round) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(round(v), -PIXEL_RANGE, PIXEL_RANGE));
}
inline int toPixel(double v) {
  return toPixel(v, [](double x) { return std::trunc(x); });
}
inline int floorPixel(double v) {
  return toPixel(v, [](double x) { return std::floor(x); });
}
inline int ceilPixel(double v) {
  return toPixel(v, [](double x) { return std::ceil(x); });
}
inline int roundPixel(double v) {
  return toPixel(v, [](double x) { return std::round(x); });
}

}  // namespace sdlfront
