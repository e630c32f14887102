// Pointer and key state for one frame, folded in by the front end before the frame runs.
#pragma once

#include "engine/math.h"

namespace engine {

struct InputState {
  Vec2 pointer;  // screen pixels, origin top-left
  bool pointerDown = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
  bool backPressed = false;
  bool backReleased = false;
  void endFrame() { pressed = released = backPressed = backReleased = false; }
};

}  // namespace engine
