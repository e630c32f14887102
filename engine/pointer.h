// Pointer routing: the press goes to the object drawn on top under the finger, which then gets drag and
// release.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class World;

class PointerRouter {
 public:
  // Step 5 of the frame: down, drag or up to the pressed object, then its button if released over it.
  void route(World& w);
  // The object a press at this screen point lands on: highest sorting, then nearest z, then later in scene
  // order, among active objects with an enabled collider or a UI button under the point. UI buttons come
  // first.
  GameObject* hitTest(World& w, Vec2 screen);
  // The pressed object has gone.
  void forget(ObjectId id) {
    if (pressed_ == id) pressed_ = {};
  }
  void clear() { pressed_ = {}; }

 private:
  void deliver(World& w, ObjectId id, void (Behaviour::*fn)());
  ObjectId pressed_;
};

}  // namespace engine
