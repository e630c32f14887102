// The idle motions scenes place on their objects: turning, blinking, scrolling, a knob the finger turns and
// cracks that break on contact. Each starts its work when its object starts and needs nothing else.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace game {

// Spins for ever: to -1080 degrees at 45 degrees a second, restarting each time.
class LoopRotate : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(LoopRotate)
  void start() override;
};

// A long slow turn: +5 degrees at once, then on to -15000 at 20 degrees a second.
class Rotation : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Rotation)
  void start() override;
};

// Blinks its sprite: 0.2 s off, 0.2 s on, for as long as it lives.
class ReadyEffect : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ReadyEffect)
  void start() override;

 private:
  engine::Sequence blink();
};

// Slides left from where it started by the game time's distance, wrapped to one tile, so a doubled strip
// loops.
class Done_BGScroller : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Done_BGScroller)
  void load(engine::FieldReader& f) override;
  void start() override;
  void update() override;

  float scrollSpeed = 0;
  float tileSizeZ = 0;
  engine::Vec3 startPosition;
};

// Turns with the finger about the view axis, keeping the angle it had to the finger when pressed.
class RotateAxix : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(RotateAxix)
  void onPointerDown() override;
  void onPointerDrag() override;

  float baseAngle = 0;

 private:
  float pointerAngle();
};

// Drifts in its own axes at speed times direction, per second of game time.
class ScrollScript : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ScrollScript)
  void load(engine::FieldReader& f) override;
  void update() override;

  engine::Vec2 speed{3, 0};
  engine::Vec2 direction{-1, 0};
};

// Scrolls its sprite's picture sideways, one picture width per 1/speed seconds, and starts the sparkles
// "collision" and "partical1" drawn at sorting order 50.
class bgScrollling : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(bgScrollling)
  void load(engine::FieldReader& f) override;
  void start() override;
  void update() override;
  void onDisable() override;

  float speed = 0;
  engine::Vec2 savedOffset;

 private:
  bool started_ = false;
};

// Breaks the cracks ("crack1".."crack11") that touch it, each with its own burst of particles.
class CollisionScript : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(CollisionScript)
  void onTriggerEnter(engine::GameObject& other) override;
};

void registerAmbient(engine::Registry& r);

}  // namespace game
