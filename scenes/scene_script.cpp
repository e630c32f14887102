/*
 * Carries out the scripts' small steps on objects looked up through `named`. A null lookup makes a
 * helper do nothing, so the calling script runs on past a missing object.
 */
#include "scenes/scene_script.h"

#include <string>

#include "common/effects.h"
#include "engine/world.h"

namespace game {

using engine::GameObject;

void SceneScript::downArrow(float pX, float pY) {
  game::downArrow(world(), pX, pY);
}

GameObject* SceneScript::named(std::string_view name) {
  return world().named(name, who_.empty() ? typeName() : who_);
}

void SceneScript::setAlpha(std::string_view name, float a) {
  if (GameObject* o = named(name)) o->setAlpha(a);
}

void SceneScript::setAlphas(std::string_view prefix, int count, float a) {
  std::string name(prefix);
  for (int i = 1; i <= count; ++i) {
    // Cuts the last number off before adding the next: "spot" with a count of 2 gives "spot1" and
    // "spot2", not "spot12".
    name.resize(prefix.size());
    name += std::to_string(i);
    setAlpha(name, a);
  }
}

void SceneScript::setButton(std::string_view name, bool on) {
  if (GameObject* o = named(name)) o->setButton(on);
}

void SceneScript::setFrame(std::string_view name, std::string_view frame) {
  if (GameObject* o = named(name); o && o->sprite) o->sprite->frame = std::string(frame);
}

void SceneScript::tween(std::string_view name, engine::TweenDef d, std::string_view completeStep) {
  GameObject* o = named(name);
  // No object means no tween, so `completeStep` is not called either and a chain that waits for it
  // stops.
  if (!o) return;
  if (!completeStep.empty()) {
    d.completeTarget = objectId();
    d.completeStep = std::string(completeStep);
  }
  world().tweens().add(*o, std::move(d));
}

void SceneScript::moveTo(std::string_view name, float x, float y, std::string_view completeStep) {
  tween(name, engine::moveXY(x, y), completeStep);
}

void SceneScript::nextComes(float x, float y) {
  engine::World& w = world();
  GameObject* next = named("Next");
  if (!next) return;
  // The slide has no completion step: "Next" is tappable while still moving.
  w.tweens().add(*next, engine::moveXY(x, y));
  next->setButton(true);
  if (auto* wobble = w.add<ButtonEffect>(*next)) wobble->setEnabled(true);
}

}  // namespace game
