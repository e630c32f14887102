// A behaviour found again by its object and serial: a callback that outlives it finds nothing, never a
// dangling one.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace game {

struct BehaviourRef {
  engine::ObjectId object;
  uint64_t serial = 0;

  static BehaviourRef of(const engine::Behaviour& b) { return {b.objectId(), b.serial()}; }
  bool operator==(const BehaviourRef&) const = default;

  template <typename T>
  T* get(engine::World& w) const {
    engine::GameObject* o = w.get(object);
    if (!o) return nullptr;
    for (const auto& b : o->behaviours)
      if (b->serial() == serial && !b->removed()) return dynamic_cast<T*>(b.get());
    return nullptr;
  }
};

}  // namespace game
