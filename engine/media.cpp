/*
 * Starts and stops sounds and particle effects by object name, and moves them on each frame. The
 * name lookup sees only objects active in the hierarchy; a failed one is logged and the call does
 * nothing. track() records object ids and update() walks them, so an object that was never tracked
 * can be started but will neither end its sound nor move its particles.
 */
#include "engine/media.h"

#include <string>

#include "engine/particles.h"

namespace engine {

Media::Media(ObjectStore& objects, Hierarchy& hierarchy, const FrameClock& clock, Trace& trace, Log& log,
             Random& random)
    : objects_(objects), hierarchy_(hierarchy), clock_(clock), trace_(trace), log_(log), random_(random) {}

GameObject* Media::sound(std::string_view name) {
  GameObject* o = objects_.find(name);
  if (!o || !o->sound) {
    log_.error("no sound named \"" + std::string(name) + "\"");
    return nullptr;
  }
  return o;
}

GameObject* Media::particles(std::string_view name) {
  GameObject* o = objects_.find(name);
  if (!o || !o->particles) {
    log_.error("no particle effect named \"" + std::string(name) + "\"");
    return nullptr;
  }
  return o;
}

void Media::playSound(std::string_view name) {
  GameObject* o = sound(name);
  if (!o) return;
  Sound& s = *o->sound;
  s.playing = true;
  float len = audio_ ? audio_->clipSeconds(s.clip) : 0.0f;
  // With realTime at 10 and a clip of 1.5 seconds, the sound ends at 11.5. Without an audio device
  // the length is 0, so a one-shot ends at the next update().
  s.stopAt = clock_.realTime + len;
  if (audio_) audio_->play(*o);
  trace_.line("sound").str("name", o->name).str("action", "play");
}

void Media::stopSound(std::string_view name) {
  GameObject* o = sound(name);
  if (!o) return;
  o->sound->playing = false;
  if (audio_) audio_->stop(*o);
  trace_.line("sound").str("name", o->name).str("action", "stop");
}

// Looks the object up directly rather than through sound(), so asking about an unknown name gives
// false without an error line.
bool Media::isPlaying(std::string_view name) {
  GameObject* o = objects_.find(name);
  return o && o->sound && o->sound->playing;
}

void Media::playParticles(std::string_view name) {
  GameObject* o = particles(name);
  if (!o) return;
  startParticles(*o->particles, random_.engine());
  trace_.line("particles").str("name", o->name).str("action", "play");
}

void Media::stopParticles(std::string_view name) {
  GameObject* o = particles(name);
  if (!o) return;
  o->particles->playing = false;
  trace_.line("particles").str("name", o->name).str("action", "stop");
}

void Media::track(const GameObject& o) {
  // The clip is checked only if the audio device was set before the object is tracked; a bad clip
  // is reported but the object is still tracked.
  if (o.sound && audio_)
    if (std::string e = audio_->clipError(o.sound->clip); !e.empty()) log_.contentError(o.name + ": " + e);
  if (o.sound) soundObjects_.push_back(o.id);
  if (o.particles) particleObjects_.push_back(o.id);
}

void Media::forgetDestroyed() {
  std::erase_if(soundObjects_, [&](ObjectId id) { return !objects_.get(id); });
  std::erase_if(particleObjects_, [&](ObjectId id) { return !objects_.get(id); });
}

void Media::update() {
  for (ObjectId id : soundObjects_) {
    GameObject* o = objects_.get(id);
    if (!o || !o->sound->playing || o->sound->loop) continue;
    if (clock_.realTime + 1e-9 >= o->sound->stopAt) o->sound->playing = false;
  }
  for (ObjectId id : particleObjects_) {
    GameObject* o = objects_.get(id);
    // A stopped effect is still stepped until its last live particle has run out.
    if (!o || (!o->particles->playing && o->particles->alive == 0)) continue;
    Vec3 p = hierarchy_.position(*o);
    stepParticles(*o->particles, {p.x, p.y}, clock_.gameDt, random_.engine());
  }
}

}  // namespace engine
