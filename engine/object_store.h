// The scene's objects: slots with generations, so a stale handle reads as gone, and an index by name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.h"
#include "engine/object.h"

namespace engine {

class ObjectStore {
 public:
  ObjectStore() { objects_.reserve(4096); }
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // Inline: the frame asks for objects by handle thousands of times.
  GameObject* get(ObjectId id) {
    if (id.index >= objects_.size()) return nullptr;
    GameObject& o = objects_[id.index];
    return (o.id == id && !o.destroyed) ? &o : nullptr;
  }
  const GameObject* get(ObjectId id) const { return const_cast<ObjectStore*>(this)->get(id); }
  // Active objects only, the first in scene order; through the index, never a scan.
  GameObject* find(std::string_view name);
  // An active one first, else the first inactive one.
  GameObject* findAny(std::string_view name);
  // Active itself and every ancestor.
  bool activeInHierarchy(const GameObject& o) const {
    for (const GameObject* cur = &o; cur; cur = cur->parent.valid() ? get(cur->parent) : nullptr)
      if (!cur->activeSelf || cur->destroyed) return false;
    return true;
  }

  // A blank object, last in scene order, a child of `parent` if that lives.
  GameObject& create(std::string_view name, ObjectId parent = {});
  // Unlinks the object from its parent and the index and frees its slot; its handles go stale.
  void release(GameObject& o);

  // Live objects in slot order. Objects created by `f` may or may not be visited.
  template <typename F>
  void forEach(F&& f) {
    for (size_t i = 0; i < objects_.size(); ++i)
      if (live(objects_[i])) f(objects_[i]);
  }
  // Slots by index, for passes that must survive objects being created while they run.
  size_t slotCount() const { return objects_.size(); }
  GameObject* slot(size_t i) { return live(objects_[i]) ? &objects_[i] : nullptr; }

 private:
  static bool live(const GameObject& o) { return o.id.valid() && !o.destroyed; }
  void indexName(GameObject& o);
  void unindexName(GameObject& o);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<GameObject> objects_;
  std::vector<uint32_t> free_;
  // Slot indices per name, kept in scene order.
  std::unordered_map<std::string, std::vector<uint32_t>, NameHash, std::equal_to<>> names_;
  uint64_t order_ = 0;
};

}  // namespace engine
