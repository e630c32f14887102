// Plays and stops the scene's sounds by name, leaving a sound that already plays alone.
#pragma once

#include <string_view>

#include "engine/world.h"

namespace game {

// One per process (one per World here), made on first use; it belongs to no scene object.
class SoundController {
 public:
  static SoundController& Inst(engine::World& w);
  // Plays the sound object of that name unless it is already playing.
  void SoundPlaying(std::string_view SName);
  // Stops it if it is playing.
  void SoundStop(std::string_view SName);

 private:
  engine::World* world_ = nullptr;
};

}  // namespace game
