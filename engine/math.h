// Small value types shared by the runtime: vectors and colours in world units.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Compares component by component and exactly, so two positions that differ only by rounding
  // count as different.
  constexpr bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Does not clamp t: below 0 or above 1 it runs on past the ends, so x going from 2 to 6 gives 8 at
// t 1.5.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

constexpr Color WHITE{1, 1, 1, 1};
constexpr float DEG2RAD = 3.14159265358979f / 180.0f;

}  // namespace engine
