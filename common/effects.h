// The hint arrow and the idle motions that say "tap me" or "drag me": each starts one endless tween on start.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace engine {
class World;
}

namespace game {

// Moves the scene's "Arrow" to (pX, pY, 0) with exactly one bob running there.
void downArrow(engine::World& w, float pX, float pY);

class DownArrowEffect : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(DownArrowEffect)
  void start() override;
};

class LeftArrowEffect : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(LeftArrowEffect)
  void start() override;
};

class ScaleBtnEffect : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ScaleBtnEffect)
  void start() override;
};

class ButtonEffect : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ButtonEffect)
  void start() override;
};

class ArrowEffect : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ArrowEffect)
  void start() override;
};

class BlinkEffect : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(BlinkEffect)
  void start() override;
  float time = 0;  // the wait in progress

 private:
  engine::Sequence blink();
};

void registerEffects(engine::Registry& r);

}  // namespace game
