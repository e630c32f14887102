// A soft glow that breathes behind a button while it can be tapped, and a greyed button while it cannot: for
// buttons that come alive mid-task.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

// Placed with a scene on a button's object; `glow` is the sprite it breathes (usually a child behind it).
// Only the colour of the button's own tint changes, never its alpha, which scenes use to show and hide it.
class ButtonGlow : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(ButtonGlow)
  void load(engine::FieldReader& f) override;
  void update() override;

  engine::ObjectId glow;
};

void registerButtonGlow(engine::Registry& r);

}  // namespace game
