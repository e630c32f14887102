/*
 * Drives idle motions by handing ping-pong tweens to the world on start, so the behaviours need no
 * per-frame code; the blink instead runs a sequence that toggles alpha between random waits.
 * downArrow() reuses one arrow object and has to clear its old motion before attaching a new
 * effect, because the bob takes its path from wherever the object stands when start() runs.
 */
#include "common/effects.h"

#include "engine/registry.h"
#include "engine/world.h"

namespace game {

using engine::Ease;
using engine::Loop;
using engine::TweenDef;
using engine::TweenKind;

void downArrow(engine::World& w, float pX, float pY) {
  engine::GameObject* arrow = w.named("Arrow", "downArrow");
  if (!arrow) return;
  arrow->setAlpha(0);
  // A detached effect leaves its tween behind; without this the old bob keeps pulling the arrow back.
  w.tweens().stopAll(arrow->id);
  w.remove<DownArrowEffect>(*arrow);
  w.remove<LeftArrowEffect>(*arrow);
  w.hierarchy().setPosition(*arrow, {pX, pY, 0});
  // Attached after the move because bob() reads the position then: placed at y 2, the arrow swings
  // between 2 and 1.8.
  w.add<DownArrowEffect>(*arrow);
  arrow->setAlpha(1);
}

namespace {
// The offset is added to the current x and y, while the target's z is fixed at 0.
void bob(engine::Behaviour& b, engine::Vec3 by) {
  engine::World& w = b.world();
  engine::Vec3 p = w.hierarchy().position(b.object());
  TweenDef d;
  d.kind = TweenKind::Move;
  d.to = {p.x + by.x, p.y + by.y, 0};
  d.time = 0.5f;
  d.ease = Ease::EaseOutSine;
  d.loop = Loop::PingPong;
  w.tweens().add(b.object(), std::move(d));
}
}  // namespace

void DownArrowEffect::start() {
  bob(*this, {0, -0.2f, 0});
}

void LeftArrowEffect::start() {
  bob(*this, {0.2f, 0, 0});
}

void ScaleBtnEffect::start() {
  TweenDef d;
  d.kind = TweenKind::Scale;
  d.to = {1.1f, 1.1f, 0};
  d.axes = engine::AXIS_XY;
  d.time = 0.5f;
  d.ease = Ease::EaseOutElastic;
  d.loop = Loop::PingPong;
  world().tweens().add(object(), std::move(d));
}

void ButtonEffect::start() {
  engine::World& w = world();
  // Turn to +5 first, so the swing runs +5 to -5.
  w.hierarchy().setRotation(object(), w.hierarchy().rotation(object()) + 5);
  TweenDef d;
  d.kind = TweenKind::Rotate;
  d.to = {0, 0, -5};
  d.axes = engine::AXIS_Z;
  d.speed = 45;
  d.ease = Ease::Linear;
  d.loop = Loop::PingPong;
  w.tweens().add(object(), std::move(d));
}

void ArrowEffect::start() {
  TweenDef d;
  d.kind = TweenKind::Scale;
  d.to = {0.98f, 0, 0};
  d.axes = engine::AXIS_X;
  d.speed = 0.1f;
  d.ease = Ease::Linear;
  d.loop = Loop::PingPong;
  world().tweens().add(object(), std::move(d));
}

void BlinkEffect::start() {
  startSequence(blink());
}

engine::Sequence BlinkEffect::blink() {
  // The endless loop gives control back at both waits, and a new wait is drawn for each half, so
  // dark and lit spells differ in length.
  for (;;) {
    object().setAlpha(0);
    time = world().random().range(0, 1);
    co_await engine::wait(time);
    object().setAlpha(1);
    time = world().random().range(0, 1);
    co_await engine::wait(time);
  }
}

void registerEffects(engine::Registry& r) {
  r.add<DownArrowEffect>();
  r.add<LeftArrowEffect>();
  r.add<ScaleBtnEffect>();
  r.add<ButtonEffect>();
  r.add<ArrowEffect>();
  r.add<BlinkEffect>();
}

}  // namespace game
