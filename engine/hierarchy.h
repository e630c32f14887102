// Parents and transforms: where an object is, how it is turned and scaled in the world through its parents.
#pragma once

#include "engine/object_store.h"

namespace engine {

class Hierarchy {
 public:
  explicit Hierarchy(ObjectStore& objects) : objects_(objects) {}

  // Moves the child under `parent` (none for the root); keepWorld holds its world pose.
  void setParent(GameObject& child, ObjectId parent, bool keepWorld = true);

  Vec3 position(const GameObject& o) const;
  void setPosition(GameObject& o, Vec3 world);
  float rotation(const GameObject& o) const;  // degrees about z
  void setRotation(GameObject& o, float worldDeg);
  Vec3 lossyScale(const GameObject& o) const;

 private:
  const GameObject* parentOf(const GameObject& o) const;
  ObjectStore& objects_;
};

}  // namespace engine
