// A sprite wiped away where a tool passed, as plain data: what the scene file sets and the points recorded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

struct Reveal {
  // A dirt spot is wiped clean long before this many points; past it, a scrub adds nothing.
  static constexpr size_t MAX_POINTS = 256;
  static constexpr float DEFAULT_RADIUS = 0.35f;
  static constexpr float MIN_RADIUS = 0.01f, MAX_RADIUS = 10;

  std::string by;                 // the tool object's name
  float radius = DEFAULT_RADIUS;  // world units at the sprite's scale 1
  // Where the tool went, in the sprite's coordinates at scale 1, in the order it went; only ever grows.
  std::vector<Vec2> points;
  Vec3 toolWas;  // the tool's world position last frame, while it was active
  bool toolSeen = false;
};

}  // namespace engine
