/*
 * Keeps objects in reusable slots and finds them by handle or by name. create() takes a freed slot
 * if there is one and enters the object in the name index; release() undoes both and puts the slot
 * back on the free list.
 */
#include "engine/object_store.h"

#include <algorithm>

#include "engine/behaviour.h"

namespace engine {

GameObject* ObjectStore::find(std::string_view name) {
  auto it = names_.find(name);
  if (it == names_.end()) return nullptr;
  for (uint32_t idx : it->second)
    if (activeInHierarchy(objects_[idx])) return &objects_[idx];
  return nullptr;
}

GameObject* ObjectStore::findAny(std::string_view name) {
  if (GameObject* o = find(name)) return o;
  auto it = names_.find(name);
  if (it == names_.end() || it->second.empty()) return nullptr;
  return &objects_[it->second.front()];
}

void ObjectStore::indexName(GameObject& o) {
  auto& list = names_[o.name];
  // Sorted by order, so find() meets the earliest built object first: 9 goes after 3 and 8.
  auto pos = std::upper_bound(list.begin(), list.end(), o.order,
                              [&](uint64_t ord, uint32_t idx) { return ord < objects_[idx].order; });
  list.insert(pos, o.id.index);
}

void ObjectStore::unindexName(GameObject& o) {
  auto it = names_.find(o.name);
  if (it == names_.end()) return;
  std::erase(it->second, o.id.index);
  if (it->second.empty()) names_.erase(it);
}

GameObject& ObjectStore::create(std::string_view name, ObjectId parent) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(objects_.size());
    objects_.emplace_back();
    objects_.back().id.gen = 0;
  }
  GameObject& o = objects_[index];
  // Read before the slot is blanked below. A new slot starts at 1 and each reuse adds one, so old
  // handles stop matching.
  uint32_t gen = o.id.gen + 1;
  o = GameObject{};
  o.id = {index, gen};
  o.name = std::string(name);
  o.order = ++order_;
  indexName(o);
  // Looked up only now, because growing objects_ above may move every object.
  if (GameObject* p = get(parent)) {
    o.parent = parent;
    p->children.push_back(o.id);
  }
  return o;
}

void ObjectStore::release(GameObject& o) {
  ObjectId id = o.id;
  if (GameObject* p = get(o.parent)) std::erase(p->children, id);
  unindexName(o);
  o.destroyed = true;
  o.behaviours.clear();
  o.children.clear();
  o.sprite.reset();
  o.particles.reset();
  // The generation stays until the slot is reused, so stale handles never match.
  free_.push_back(id.index);
}

}  // namespace engine
