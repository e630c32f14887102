// A handle to one behaviour: it reads as null once the behaviour is removed or its object destroyed.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"
#include "engine/object_store.h"

namespace engine {

template <typename T = Behaviour>
class Ref {
 public:
  Ref() = default;
  explicit Ref(const T& b) : owner_(b.objectId()), serial_(b.serial()) {}
  Ref(ObjectId owner, uint64_t serial) : owner_(owner), serial_(serial) {}

  T* get(ObjectStore& objects) const {
    GameObject* o = objects.get(owner_);
    if (!o) return nullptr;
    for (const auto& b : o->behaviours)
      if (b->serial() == serial_ && !b->removed()) return dynamic_cast<T*>(b.get());
    return nullptr;
  }
  // The behaviour as another type it also is (a base class's reference read as the class it was made as).
  template <typename U>
  U* as(ObjectStore& objects) const {
    return dynamic_cast<U*>(get(objects));
  }
  ObjectId owner() const { return owner_; }
  uint64_t serial() const { return serial_; }
  bool operator==(const Ref&) const = default;

 private:
  ObjectId owner_;
  uint64_t serial_ = 0;
};

}  // namespace engine
