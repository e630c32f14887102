// The button press sound: only a button that would fire makes it, so a dead button stays silent.
#include "game/button_sound.h"

#include "engine/field_reader.h"
#include "engine/scene_def.h"
#include "engine/world.h"

namespace game {

void ButtonSound::load(engine::FieldReader& f) {
  sound = f.string("sound", sound);
}

void ButtonSound::onPointerDown() {
  const engine::GameObject& o = object();
  bool live = (o.button && o.button->enabled) || (o.uiButton && o.uiButton->interactable);
  if (live) world().media().playSound(sound);
}

void registerButtonSound(engine::Registry& r) {
  r.add<ButtonSound>();
}

}  // namespace game
