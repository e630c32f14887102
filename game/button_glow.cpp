// The breathing glow: a sine of game time, so it looks the same on every run.
#include "game/button_glow.h"

#include <cmath>

#include "engine/field_reader.h"
#include "engine/scene_def.h"
#include "engine/world.h"

namespace game {

void ButtonGlow::load(engine::FieldReader& f) {
  glow = f.ref("glow");
}

void ButtonGlow::update() {
  engine::World& w = world();
  engine::GameObject& o = object();
  bool live = (o.button && o.button->enabled) || (o.uiButton && o.uiButton->interactable);
  constexpr float GREY = 0.72f;
  if (o.sprite) {
    float c = live ? 1 : GREY;
    o.sprite->tint.r = o.sprite->tint.g = o.sprite->tint.b = c;
  }
  engine::GameObject* g = w.objects().get(glow);
  if (!g) return;
  constexpr float BREATHS_PER_SECOND = 1.2f, TWO_PI = 6.2831853f;
  float breath = std::sin(static_cast<float>(w.clock().gameTime) * BREATHS_PER_SECOND * TWO_PI);
  g->setAlpha(live ? 0.6f + 0.4f * breath : 0);
}

void registerButtonGlow(engine::Registry& r) {
  r.add<ButtonGlow>();
}

}  // namespace game
