/*
 * Derives world poses by recursing up the parents, since objects store only local values. The
 * setters run the same steps backwards to find the local value for a wanted world one. setParent
 * joins the two, reading the pose under the old parent and writing it back under the new. Parent
 * links must not form a loop, or the recursion would not end.
 */
#include "engine/hierarchy.h"

#include <algorithm>
#include <cmath>

namespace engine {

const GameObject* Hierarchy::parentOf(const GameObject& o) const {
  return o.parent.valid() ? objects_.get(o.parent) : nullptr;
}

void Hierarchy::setParent(GameObject& child, ObjectId parent, bool keepWorld) {
  // Taken before relinking, because these values depend on the old parent.
  Vec3 wp = position(child);
  float wr = rotation(child);
  Vec3 ws = lossyScale(child);
  if (GameObject* old = objects_.get(child.parent)) std::erase(old->children, child.id);
  child.parent = {};
  if (GameObject* p = objects_.get(parent)) {
    child.parent = parent;
    p->children.push_back(child.id);
  }
  if (!keepWorld) return;
  setPosition(child, wp);
  setRotation(child, wr);
  Vec3 ps = child.parent.valid() ? lossyScale(*objects_.get(child.parent)) : Vec3{1, 1, 1};
  // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis keeps the world
  // value instead of dividing.
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  child.localScale = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
}

Vec3 Hierarchy::position(const GameObject& o) const {
  const GameObject* p = parentOf(o);
  if (!p) return o.localPos;
  // Scale, then rotate, then translate: local (1, 0) under a parent at (10, 0), turned 90 degrees
  // and scaled by 2, lands at (10, 2).
  Vec3 pp = position(*p);
  float r = rotation(*p) * DEG2RAD;
  Vec3 s = lossyScale(*p);
  float x = o.localPos.x * s.x, y = o.localPos.y * s.y;
  float c = std::cos(r), sn = std::sin(r);
  return {pp.x + c * x - sn * y, pp.y + sn * x + c * y, pp.z + o.localPos.z * s.z};
}

void Hierarchy::setPosition(GameObject& o, Vec3 w) {
  const GameObject* p = parentOf(o);
  if (!p) {
    o.localPos = w;
    return;
  }
  // Undoes position() in reverse order: (10, 2) under that same parent becomes (0, 2), then (2,
  // 0), then (1, 0).
  Vec3 d = w - position(*p);
  float r = -rotation(*p) * DEG2RAD;
  Vec3 s = lossyScale(*p);
  float c = std::cos(r), sn = std::sin(r);
  float x = c * d.x - sn * d.y, y = sn * d.x + c * d.y;
  o.localPos = {s.x != 0 ? x / s.x : x, s.y != 0 ? y / s.y : y, s.z != 0 ? d.z / s.z : d.z};
}

float Hierarchy::rotation(const GameObject& o) const {
  const GameObject* p = parentOf(o);
  return o.localRot + (p ? rotation(*p) : 0.0f);
}

void Hierarchy::setRotation(GameObject& o, float deg) {
  const GameObject* p = parentOf(o);
  o.localRot = deg - (p ? rotation(*p) : 0.0f);
}

Vec3 Hierarchy::lossyScale(const GameObject& o) const {
  const GameObject* p = parentOf(o);
  if (!p) return o.localScale;
  Vec3 s = lossyScale(*p);
  return {s.x * o.localScale.x, s.y * o.localScale.y, s.z * o.localScale.z};
}

}  // namespace engine
