// The frame's clocks: the frame number, real and game time, and this frame's steps of each.
#pragma once

#include <cstdint>

namespace engine {

struct FrameClock {
  uint64_t frame = 0;
  double realTime = 0, gameTime = 0;
  float realDt = 0, gameDt = 0;
  float timeScale = 1;  // game dt = real dt x time scale

  // One frame of `dt` real seconds; game time stands still while `gameStands`.
  void advance(float dt, bool gameStands = false) {
    ++frame;
    realDt = dt;
    gameDt = gameStands ? 0 : dt * timeScale;
    realTime += dt;
    gameTime += gameDt;
  }
};

}  // namespace engine
