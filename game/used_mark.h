// A mark on a button's face that shows once the button has been used: it came alive, then went off for good.
#pragma once

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

// Placed with a scene on the mark's own object; `button` is the object whose button it watches. The mark
// is drawn only: the button's own tint, alpha and enabled flag are left as the scene's steps set them.
class UsedMark : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(UsedMark)
  void load(engine::FieldReader& f) override;
  void update() override;

  engine::ObjectId button;
  bool wasLive = false;
};

void registerUsedMark(engine::Registry& r);

}  // namespace game
