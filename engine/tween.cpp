/*
 * Runs the tweens of all objects from one list. A tween waits out its delay, then fixes its start,
 * target and duration from the object's state at that moment, and from there on each update turns
 * elapsed time into an eased value and writes it to the object. Tweens are ended by a dead mark
 * and erased together after the pass, because callbacks and completion steps can call back into
 * the list while it is being walked.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {
namespace {

// World and local moves count as one kind, since both write the object's position and would fight.
bool sameKind(TweenKind a, TweenKind b) {
  auto group = [](TweenKind k) { return k == TweenKind::MoveLocal ? TweenKind::Move : k; };
  return group(a) == group(b);
}

Vec3 current(World& w, GameObject& o, TweenKind k) {
  switch (k) {
    case TweenKind::Move:
      return w.hierarchy().position(o);
    case TweenKind::MoveLocal:
      return o.localPos;
    case TweenKind::Scale:
      return o.localScale;
    case TweenKind::Rotate:
      return {0, 0, o.localRot};
    case TweenKind::Fill:
      return {o.uiImage ? o.uiImage->fill : 0.0f, 0, 0};
    case TweenKind::Value:
      return {};
  }
  return {};
}

// A rotation target as iTween takes it: the short way for turns within half a circle of a full one, and one
// turn less for longer ones, so "to -1080" from 0 still spins twice.
float rotationTarget(float start, float end) {
  // From 0 to -270 gives 90, a quarter turn the other way; from 0 to -1080 gives -720.
  if (end - start < -180.0f) return start + (360.0f - start + end);
  if (end - start > 180.0f) return start - (360.0f - end + start);
  return end;
}

}  // namespace

TweenDef moveXY(float x, float y, float time) {
  TweenDef d;
  d.kind = TweenKind::Move;
  d.to = {x, y, 0};
  d.axes = AXIS_XY;
  d.time = time;
  d.ease = Ease::Linear;
  return d;
}

void Tweens::add(ObjectId target, TweenDef def) {
  // A new tween replaces a live one of its kind on the same object, while value tweens may run
  // side by side.
  if (def.kind != TweenKind::Value)
    for (auto& t : tweens_)
      if (!t.dead && t.target == target && sameKind(t.def.kind, def.kind)) t.dead = true;
  Tween t;
  t.target = target;
  t.def = std::move(def);
  tweens_.push_back(std::move(t));
}

void Tweens::stopAll(ObjectId target) {
  for (auto& t : tweens_)
    if (t.target == target) t.dead = true;
}

void Tweens::pauseAll(ObjectId target, bool paused) {
  for (auto& t : tweens_)
    if (t.target == target && !t.dead) t.paused = paused;
}

size_t Tweens::count(ObjectId target) const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                           [&](const Tween& t) { return !t.dead && t.target == target; }));
}

void Tweens::removeDead() {
  std::erase_if(tweens_, [](const Tween& t) { return t.dead; });
}

// Sixty frames of 1/60 s sum to a hair under 1 in float; a tween of 1 s still ends on frame 60.
constexpr float TIME_EPS = 1e-4f;

void Tweens::update(World& w, float dt) {
  // Fixed before the loop, so tweens added by a step or callback wait for the next update.
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.dead || t.paused) continue;
    GameObject* o = w.objects().get(t.target);
    if (!o) {
      t.dead = true;
      continue;
    }
    // Time stands still for a tween whose object is inactive, its delay included.
    if (!w.objects().activeInHierarchy(*o)) continue;
    t.elapsed += dt;
    if (!t.started) {
      if (t.elapsed + TIME_EPS < t.def.delay) continue;
      t.started = true;
      // Time beyond the delay carries over into the motion.
      t.elapsed -= t.def.delay;
      // Read only now, so the motion starts from where the object is after the delay.
      t.start = t.def.kind == TweenKind::Value ? Vec3{t.def.from, 0, 0} : current(w, *o, t.def.kind);
      Vec3 to = t.def.to;
      if (!(t.def.axes & AXIS_X)) to.x = t.start.x;
      if (!(t.def.axes & AXIS_Y)) to.y = t.start.y;
      if (!(t.def.axes & AXIS_Z)) to.z = t.start.z;
      if (t.def.kind == TweenKind::Rotate) to = {0, 0, rotationTarget(t.start.z, t.def.to.z)};
      t.def.to = to;
      float dist = (to - t.start).length();
      // A distance of 6 at speed 2 takes 3 s.
      t.duration = t.def.speed > 0 ? dist / t.def.speed : t.def.time;
    }
    float p = 1;
    bool finished = false;
    if (t.duration > 0 && t.elapsed + TIME_EPS < t.duration) {
      p = t.elapsed / t.duration;
    } else if (t.def.loop == Loop::None || t.duration <= 0) {
      p = 1;
      finished = t.def.loop == Loop::None;
    } else if (t.def.loop == Loop::Loop) {
      // The epsilon is added before the wrap and taken off after, so a time just short of the end
      // can come out slightly negative; max() lifts that to 0.
      t.elapsed = std::max(0.0f, std::fmod(t.elapsed + TIME_EPS, t.duration) - TIME_EPS);
      p = t.elapsed / t.duration;
    } else {
      // A long frame may cross several legs, each one turning the direction round.
      while (t.elapsed + TIME_EPS >= t.duration) {
        t.elapsed -= t.duration;
        t.forward = !t.forward;
      }
      p = t.elapsed / t.duration;
    }
    float u = ease(t.def.ease, t.forward ? p : 1 - p);
    // Sets the exact end value, whatever the easing curve returns there.
    if (finished) u = t.forward ? 1.0f : 0.0f;
    Vec3 v = t.start + (t.def.to - t.start) * u;
    switch (t.def.kind) {
      case TweenKind::Move:
        w.hierarchy().setPosition(*o, v);
        break;
      case TweenKind::MoveLocal:
        o->localPos = v;
        break;
      case TweenKind::Scale:
        o->localScale = v;
        break;
      case TweenKind::Rotate:
        o->localRot = v.z;
        break;
      case TweenKind::Fill:
        if (o->uiImage) o->uiImage->fill = v.x;
        break;
      case TweenKind::Value:
        if (t.def.onValue) t.def.onValue(v.x);
        break;
    }
    if (finished) {
      // Indexed afresh because a value callback may have added tweens and moved the list, leaving
      // t dangling.
      tweens_[i].dead = true;
      if (!tweens_[i].def.completeStep.empty()) {
        // The step may add tweens; copy what it needs first.
        ObjectId target = tweens_[i].def.completeTarget;
        std::string step = std::move(tweens_[i].def.completeStep);
        w.sendStep(target, step);
      }
    }
  }
  removeDead();
}

}  // namespace engine
