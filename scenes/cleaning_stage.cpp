/*
 * Shared steps for cleaning scenes: a button wakes, its tap slides a tool in, the tool gets a
 * drag, and the stage's end sends the tool away and schedules the next step. State stays with the
 * calling script, which passes itself, names and a flag. Missing objects are skipped.
 */
#include "scenes/cleaning_stage.h"

#include <limits>
#include <string>

#include "common/effects.h"
#include "engine/world.h"

namespace game::cleaning {

using engine::GameObject;

void wakeButton(engine::Behaviour& script, std::string_view button) {
  GameObject* b = script.named(button);
  if (!b) return;
  b->setButton(true);
  if (auto* wobble = script.world().add<ButtonEffect>(*b)) wobble->setEnabled(true);
}

void slideIn(engine::Behaviour& script, std::string_view button, std::string_view tool, float x, float y,
             std::string_view then) {
  engine::World& w = script.world();
  if (GameObject* b = script.named(button)) {
    b->setButton(false);
    // Stops tweens still running on the button, so none moves it after the tap.
    w.tweens().stopAll(b->id);
  }
  GameObject* t = script.named(tool);
  // Without the tool no tween is added, so the following step is not called.
  if (!t) return;
  engine::TweenDef d = engine::moveXY(x, y);
  d.completeTarget = script.objectId();
  d.completeStep = std::string(then);
  w.tweens().add(*t, std::move(d));
}

void addDrag(engine::Behaviour& script, std::string_view tool, std::string_view drag) {
  engine::World& w = script.world();
  GameObject* t = script.named(tool);
  if (!t) return;
  w.addBehaviour(*t, drag);
  w.add<ScaleBtnEffect>(*t);
}

float spotAlpha(engine::World& w, std::string_view name) {
  GameObject* o = w.objects().find(name);
  // NaN fails every ordered comparison, so a missing spot passes no alpha threshold, high or low.
  return o && o->sprite ? o->alpha() : std::numeric_limits<float>::quiet_NaN();
}

void endStage(engine::Behaviour& script, bool& check, const StageEnd& s) {
  engine::World& w = script.world();
  GameObject* tool = w.objects().find(s.tool);
  if (tool) {
    // Springs out to the right from wherever it is, also from under the player's finger.
    engine::TweenDef d;
    d.kind = engine::TweenKind::Move;
    d.to = {6.07f, 0, 0};
    d.axes = engine::AXIS_X;
    d.time = 1;
    d.delay = 1;
    d.ease = engine::Ease::EaseOutElastic;
    w.tweens().add(*tool, std::move(d));
  }
  if (GameObject* tip = w.objects().find(s.tip)) tip->setCollider(false);
  w.media().stopSound(s.sound);
  // The collider goes off at once, while the exit waits out its delay of 1.
  if (tool) tool->setCollider(false);
  if (GameObject* arrow1 = w.objects().find("Arrow1")) arrow1->setAlpha(0);
  if (tool)
    if (engine::Behaviour* drag = tool->behaviour(s.drag)) w.removeBehaviour(*drag);
  if (!s.particle.empty()) w.media().stopParticles(s.particle);
  w.media().playSound("task");
  w.media().playParticles(s.burst);
  w.media().playSound(s.chime);
  script.invoke(s.next, s.delay);
  // Tells the caller's script that this stage's end has already run.
  check = true;
}

}  // namespace game::cleaning
