// Sounds and particle effects: scene objects played and stopped by name.
#pragma once

#include <string_view>
#include <vector>

#include "engine/frame_clock.h"
#include "engine/hierarchy.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/services.h"

namespace engine {

class Media {
 public:
  Media(ObjectStore& objects, Hierarchy& hierarchy, const FrameClock& clock, Trace& trace, Log& log,
        Random& random);

  void playSound(std::string_view name);
  void stopSound(std::string_view name);
  bool isPlaying(std::string_view name);
  void playParticles(std::string_view name);
  void stopParticles(std::string_view name);

  // Objects with a sound or particles, as they are built.
  void track(const GameObject& o);
  void forgetDestroyed();
  // One-shot sounds end with their clip; particles move on by the frame's game time.
  void update();

  void setAudio(AudioDevice* a) { audio_ = a; }
  AudioDevice* audio() { return audio_; }

 private:
  GameObject* sound(std::string_view name);
  GameObject* particles(std::string_view name);
  ObjectStore& objects_;
  Hierarchy& hierarchy_;
  const FrameClock& clock_;
  Trace& trace_;
  Log& log_;
  Random& random_;
  AudioDevice* audio_ = nullptr;
  std::vector<ObjectId> soundObjects_, particleObjects_;
};

}  // namespace engine
