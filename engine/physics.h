// Trigger contacts on Box2D: tips are dynamic bodies moved to their objects, spots static sensors.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/object.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

struct ContactEvent {
  ObjectId a, b;
  bool begin;
};

// Where a collider's object is this frame; a null collider means the object is gone.
struct BodyPose {
  const Collider* collider = nullptr;
  bool enabled = false;  // collider enabled and object active
  Vec3 position;
  float rotation = 0;  // degrees
  Vec3 scale{1, 1, 1};
};

class Physics {
 public:
  Physics();
  ~Physics();
  void addCollider(GameObject& o, const BodyPose& pose);
  void removeCollider(GameObject& o);
  // The object behind each body, in the order `step` takes their poses.
  size_t bodyCount() const { return bodies_.size(); }
  ObjectId bodyObject(size_t i) const { return bodies_[i].obj; }
  // Moves each body to its pose, steps, and returns the buffered events of the step.
  const std::vector<ContactEvent>& step(std::span<const BodyPose> poses, float dt);

 private:
  class Listener;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  struct Entry {
    ObjectId obj;
    b2Body* body;
    float sx, sy;  // scale the fixture was built at
  };
  std::vector<Entry> bodies_;
  // By object slot, the body it holds and its generation: a fixture carries only the slot.
  struct Holder {
    uint32_t gen = 0;
    const b2Body* body = nullptr;
  };
  std::vector<Holder> holders_;
  std::vector<ContactEvent> events_, delivering_;
  void buildFixture(b2Body* body, const Collider& c, float sx, float sy, ObjectId id);
  ObjectId ownerOf(b2Fixture& f) const;
};

}  // namespace engine
