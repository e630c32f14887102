// A press on a button that can be tapped now is heard: placed with a scene on a button's object.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class ButtonSound : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ButtonSound)
  void load(engine::FieldReader& f) override;
  void onPointerDown() override;

  std::string sound = "click";  // the scene's sound object to play
};

void registerButtonSound(engine::Registry& r);

}  // namespace game
