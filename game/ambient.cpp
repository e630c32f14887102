// The ambient behaviours: their numbers and the crack table live here, the scenes only place them.
#include "game/ambient.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/field_reader.h"
#include "engine/float_text.h"
#include "engine/scene_def.h"
#include "engine/world.h"

namespace game {

namespace {

// Small scene behaviours that turn, blink, scroll, follow the pointer's drag or answer a trigger,
// mostly by setting their own object's state through the world's parts. The plain rotations hand a
// tween over in start() and need no update. The two wrapped scrollers work out their place from
// total game time each frame, while the drifting one adds a step to wherever the object is. What
// start() or a pointer press stores is the base for the later callbacks, so those must come first.
constexpr float RAD2DEG = 57.29578f;

void spin(engine::Behaviour& b, float to, float speed, engine::Loop loop) {
  engine::TweenDef d;
  d.kind = engine::TweenKind::Rotate;
  d.to = {0, 0, to};
  d.axes = engine::AXIS_Z;
  d.speed = speed;
  d.ease = engine::Ease::Linear;
  d.loop = loop;
  b.world().tweens().add(b.object(), std::move(d));
}

// The wrapped part of a distance: what is left over after the largest whole number of tiles.
float wrapInto(float d, float tile) {
  // Floor rounds down, so a negative distance also lands at zero or above: -14 with a tile of 10
  // gives 6, and 14 gives 4. A tile of zero or less gives 0, which avoids the division.
  return tile > 0 ? d - tile * std::floor(d / tile) : 0;
}

// An empty string means no effect in that slot, or no log line.
struct Crack {
  std::string_view name;
  std::array<std::string_view, 3> particles;
  std::string_view logBefore, logAfterFirst;
};

constexpr std::array<Crack, 11> CRACKS{{
    {"crack1", {"crackParticle1", "crackParticle2"}, "crack1*******", ""},
    {"crack2", {"crackParticle3", "crackParticle4", "crackParticle5"}, "", "crack2"},
    {"crack3", {"crackParticle6"}, "", ""},
    {"crack4", {"crackParticle7", "crackParticle8"}, "", ""},
    {"crack5", {"crackParticle9"}, "", ""},
    {"crack6", {"crackParticle10", "crackParticle11", "crackParticle12"}, "", ""},
    {"crack7", {"crackParticle13", "crackParticle14"}, "", ""},
    {"crack8", {"crackParticle15"}, "", ""},
    {"crack9", {"crackParticle16"}, "", ""},
    {"crack10", {"crackParticle17", "crackParticle18"}, "", ""},
    {"crack11", {"crackParticle19", "crackParticle20"}, "", ""},
}};

}  // namespace

void LoopRotate::start() {
  spin(*this, -1080, 45, engine::Loop::Loop);
}

void Rotation::start() {
  engine::World& w = world();
  w.hierarchy().setRotation(object(), w.hierarchy().rotation(object()) + 5);
  spin(*this, -15000, 20, engine::Loop::None);
}

void ReadyEffect::start() {
  startSequence(blink());
}

// The loop has no exit, so it runs until the sequence is stopped. Alpha is left as it was for the
// first 0.2 seconds, then switches every 0.2.
engine::Sequence ReadyEffect::blink() {
  for (;;) {
    co_await engine::wait(0.2);
    object().setAlpha(1);
    co_await engine::wait(0.2);
    object().setAlpha(0);
  }
}

void Done_BGScroller::load(engine::FieldReader& f) {
  scrollSpeed = f.number("scrollSpeed");
  tileSizeZ = f.number("tileSizeZ");
}

void Done_BGScroller::start() {
  startPosition = world().hierarchy().position(object());
}

void Done_BGScroller::update() {
  engine::World& w = world();
  float d = wrapInto(static_cast<float>(w.clock().gameTime) * scrollSpeed, tileSizeZ);
  // Set from the stored start and not from the current position, so rounding does not build up,
  // but any other move of the object is overwritten. With speed 2 and tile 10, at 7 seconds it
  // stands 4 to the left of its start.
  w.hierarchy().setPosition(object(), startPosition + engine::Vec3{-d, 0, 0});
}

// Screen y grows downward here, so it is turned round to measure angles the usual way.
float RotateAxix::pointerAngle() {
  engine::World& w = world();
  engine::Vec2 at = w.viewport().worldToScreen(w.hierarchy().position(object()));
  engine::Vec2 p = w.input().pointer;
  return std::atan2(-(p.y - at.y), p.x - at.x) * RAD2DEG;
}

void RotateAxix::onPointerDown() {
  engine::World& w = world();
  w.log().line("123");
  float r = w.hierarchy().rotation(object()) / RAD2DEG;
  // Sine and cosine bring the rotation into -180 to 180, the range of the pointer's angle, so 450
  // becomes 90.
  float own = std::atan2(std::sin(r), std::cos(r)) * RAD2DEG;
  // Keeping the difference stops the object jumping when grabbed: pressed at 120 with a rotation
  // of 90, the base is 30, and dragging to 150 turns it to 120.
  baseAngle = pointerAngle() - own;
}

void RotateAxix::onPointerDrag() {
  world().hierarchy().setRotation(object(), pointerAngle() - baseAngle);
}

void ScrollScript::load(engine::FieldReader& f) {
  speed = f.vec2("speed", speed);
  direction = f.vec2("direction", direction);
}

void ScrollScript::update() {
  engine::World& w = world();
  float dt = w.clock().gameDt;
  // Direction multiplies each axis as it stands and is not normalised, so its length changes the
  // speed too.
  float dx = speed.x * direction.x * dt, dy = speed.y * direction.y * dt;
  // In its own axes: a turned object drifts along its turn.
  float r = w.hierarchy().rotation(object()) * engine::DEG2RAD, c = std::cos(r), s = std::sin(r);
  w.hierarchy().setPosition(
      object(), w.hierarchy().position(object()) + engine::Vec3{c * dx - s * dy, s * dx + c * dy, 0});
}

void bgScrollling::load(engine::FieldReader& f) {
  speed = f.number("speed");
}

void bgScrollling::start() {
  engine::World& w = world();
  started_ = true;
  if (object().sprite) savedOffset = object().sprite->textureOffset;
  for (const char* name : {"collision", "partical1"}) {
    if (engine::GameObject* p = w.objects().find(name); p && p->particles) p->particles->def.sorting = 50;
    w.media().playParticles(name);
  }
}

void bgScrollling::update() {
  engine::World& w = world();
  float x = wrapInto(static_cast<float>(w.clock().gameTime) * speed, 1);
  char line[48] = "X1 :";
  const char* end = engine::writeShortest(line + 4, line + sizeof line, x);
  // The view carries its own length, so the buffer needs no terminator; if the number could not be
  // written, only the four-character prefix is logged.
  w.log().line(std::string_view(line, end ? static_cast<size_t>(end - line) : 4));
  if (object().sprite) object().sprite->textureOffset = {x, 0};
}

void bgScrollling::onDisable() {
  // An object can be disabled before its start() has run, when no offset has been saved yet; the
  // flag keeps the unset value off the sprite.
  if (started_ && object().sprite) object().sprite->textureOffset = savedOffset;
}

void CollisionScript::onTriggerEnter(engine::GameObject& other) {
  engine::World& w = world();
  // Copied first: the other object may be the one this frame destroys.
  std::string otherName = other.name;
  w.log().line("Trigger " + object().name);
  w.log().line("Trigger " + otherName);
  // Whatever enters is destroyed, listed in the table or not. It goes at the end of the frame.
  w.destroy(other.id);
  for (const Crack& c : CRACKS) {
    if (c.name != otherName) continue;
    if (!c.logBefore.empty()) w.log().line(c.logBefore);
    bool first = true;
    for (std::string_view p : c.particles) {
      if (p.empty()) continue;
      engine::GameObject* effect = w.objects().find(p);
      // An effect already playing is left to run on and not started again.
      if (!effect || !effect->particles || !effect->particles->playing) w.media().playParticles(p);
      // Logged after the first effect's turn even if that one was already playing: for crack2 the
      // line falls between crackParticle3 and crackParticle4.
      if (first && !c.logAfterFirst.empty()) w.log().line(c.logAfterFirst);
      first = false;
    }
  }
}

void registerAmbient(engine::Registry& r) {
  r.add<LoopRotate>();
  r.add<Rotation>();
  r.add<ReadyEffect>();
  r.add<Done_BGScroller>();
  r.add<RotateAxix>();
  r.add<ScrollScript>();
  r.add<bgScrollling>();
  r.add<CollisionScript>();
}

}  // namespace game
