// Trigger contacts on Box2D: tips are dynamic bodies moved to their objects, spots static sensors.
#pragma once

#include <memory>
#include <vector>

#include "engine/object.h"

class b2World;

namespace engine {

class World;

struct ContactEvent {
  ObjectId a, b;
  bool begin;
};

class Physics {
 public:
  Physics();
  ~Physics();
  void addCollider(World& w, GameObject& o);
  void removeCollider(GameObject& o);
  // Syncs bodies from their objects, steps, and returns the buffered events of the step.
  const std::vector<ContactEvent>& step(World& w, float dt);
  size_t bodyCount() const { return bodies_.size(); }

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
  std::vector<ContactEvent> events_, delivering_;
  void buildFixture(b2Body* body, const Collider& c, float sx, float sy, ObjectId id);
};

}  // namespace engine
