#include "game/used_mark.h"

#include "engine/field_reader.h"
#include "engine/scene_def.h"
#include "engine/world.h"

namespace game {

void UsedMark::load(engine::FieldReader& f) {
  button = f.ref("button");
}

void UsedMark::update() {
  engine::GameObject* b = world().objects().get(button);
  if (!b) return;
  bool live = (b->button && b->button->enabled) || (b->uiButton && b->uiButton->interactable);
  // A button that has never been live is waiting its turn, not used.
  if (live) wasLive = true;
  object().setAlpha(wasLive && !live ? 1.0f : 0.0f);
}

void registerUsedMark(engine::Registry& r) {
  r.add<UsedMark>();
}

}  // namespace game
