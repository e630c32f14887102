// Folds a window's pointer and key events into one frame's input at a time, and says what a script would.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "engine/world.h"

namespace platform {

struct PendingInput {
  enum Kind { Move, Down, Up, Back } kind;
  engine::Vec2 at;  // logical pixels (1280x720 space)
};

class InputFolder {
 public:
  void push(PendingInput p) { pending_.push_back(p); }
  // Applies at most one press, release or back (or the moves before it) to the world's input for the
  // coming frame. Returns the driver command that replays this frame, or nullopt for an idle frame.
  std::optional<std::string> applyOneFrame(engine::World& w);
  // Puts the pointer where the next press or release is, with no edge and no frame: a script played through
  // the window's input then lands each touch in the frame the script means, as the driver's own input does.
  void placePointer(engine::World& w);

 private:
  std::deque<PendingInput> pending_;
  engine::Vec2 raw_{-1, -1};  // where the window last put the pointer, before snapping to script precision
};

}  // namespace platform
