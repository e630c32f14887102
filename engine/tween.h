// Tweens on objects: move, scale, rotate, fill and value, by time or speed, with easing and loops.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/easing.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class TweenKind { Move, MoveLocal, Scale, Rotate, Fill, Value };
enum class Loop { None, Loop, PingPong };

enum Axis : uint8_t { AXIS_X = 1, AXIS_Y = 2, AXIS_Z = 4, AXIS_XY = 3, AXIS_ALL = 7 };

// What a script asks for; `to` components outside `axes` are left alone.
struct TweenDef {
  TweenKind kind = TweenKind::Move;
  Vec3 to;
  uint8_t axes = AXIS_ALL;
  float time = 1;
  float speed = 0;  // when set, the time comes from the distance at start
  float delay = 0;
  Ease ease = Ease::Linear;
  Loop loop = Loop::None;
  ObjectId completeTarget;  // every behaviour of it that has the step is called
  std::string completeStep;
  std::function<void(float)> onValue;  // Value tweens only
  float from = 0;                      // Value tweens only
};

// A linear move of x and y (z left alone) over `time` seconds: what most scene steps ask for.
TweenDef moveXY(float x, float y, float time = 1);

struct Tween {
  ObjectId target;
  TweenDef def;
  Vec3 start;
  float duration = 0;
  float elapsed = 0;  // includes the delay until started
  bool started = false;
  bool paused = false;
  bool dead = false;
  bool forward = true;
};

class World;

class Tweens {
 public:
  Tweens() { tweens_.reserve(2048); }
  void add(ObjectId target, TweenDef def);
  void add(const GameObject& o, TweenDef def) { add(o.id, std::move(def)); }
  void stopAll(ObjectId target);
  void pauseAll(ObjectId target, bool paused);
  void update(World& w, float dt);
  size_t count(ObjectId target) const;
  size_t size() const { return tweens_.size(); }
  void clear() { tweens_.clear(); }
  void removeDead();

 private:
  std::vector<Tween> tweens_;
};

}  // namespace engine
