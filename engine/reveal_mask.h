// Records, once a frame, where each revealing sprite's tool went: the tool's path since the last frame while
// it is active and moving, sampled finely enough that a fast drag leaves no gap, in the sprite's own
// coordinates so the holes move with it, and only where the tool is within reach of the sprite.
#pragma once

#include <vector>

#include "engine/object.h"

namespace engine {

class World;

class RevealMasks {
 public:
  // Points along a path are at most this part of the radius apart: the discs leave no scallop the eye sees.
  static constexpr float STEP = 0.5f;
  // A point this part of the radius from one already kept (a scrub going back over itself) is left out.
  static constexpr float NEAR = 0.25f;

  RevealMasks() { watched_.reserve(64); }
  // `o`'s sprite records from the next frame on; its points are reserved at once.
  void watch(GameObject& o);
  void update(World& w);

 private:
  void record(World& w, GameObject& o, Reveal& r);
  std::vector<ObjectId> watched_;
};

}  // namespace engine
