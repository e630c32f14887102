/*
 * Turns the frame's pointer state into behaviour callbacks and button steps. A press runs hitTest
 * and remembers the object's id; drag and release go to that id even when the pointer has moved
 * off it. Ids are looked up again after callbacks, because a callback may destroy the object.
 */
#include "engine/pointer.h"

#include <cmath>
#include <tuple>

#include "engine/world.h"

namespace engine {

// Both the object and the index are checked afresh on each turn, so a handler may destroy or
// deactivate the object, or add behaviours, without leaving a stale pointer or iterator here.
void PointerRouter::deliver(World& w, ObjectId id, void (Behaviour::*fn)()) {
  for (size_t j = 0;; ++j) {
    GameObject* obj = w.objects().get(id);
    if (!obj || j >= obj->behaviours.size() || !w.objects().activeInHierarchy(*obj)) return;
    Behaviour* b = obj->behaviours[j].get();
    if (!b->removed() && b->enabled()) (b->*fn)();
  }
}

void PointerRouter::route(World& w) {
  const InputState& in = w.input();
  if (in.pressed) {
    GameObject* hit = hitTest(w, in.pointer);
    pressed_ = hit ? hit->id : ObjectId{};
    if (hit) deliver(w, hit->id, &Behaviour::onPointerDown);
  } else if (in.pointerDown && pressed_.valid()) {
    if (GameObject* o = w.objects().get(pressed_)) deliver(w, o->id, &Behaviour::onPointerDrag);
  }
  // Not an else branch: a press and release within one frame deliver both.
  if (in.released && pressed_.valid()) {
    ObjectId id = pressed_;
    pressed_ = {};
    if (!w.objects().get(id)) return;
    deliver(w, id, &Behaviour::onPointerUp);
    // Tested after onPointerUp, so whatever that handler moved or hid counts.
    GameObject* over = hitTest(w, in.pointer);
    if (!over || over->id != id) return;
    if (over->button && over->button->enabled)
      w.sendStep(over->button->target, over->button->step, over->button->arg.value_or(0));
    // The step sent above may have destroyed the object.
    over = w.objects().get(id);
    if (over && over->uiButton && over->uiButton->interactable)
      w.sendStep(over->uiButton->target, over->uiButton->step, over->uiButton->arg.value_or(0));
  }
}

GameObject* PointerRouter::hitTest(World& w, Vec2 screen) {
  const Hierarchy& h = w.hierarchy();
  Vec3 wp = w.viewport().screenToWorld(screen);
  GameObject* best = nullptr;
  auto key = [&](const GameObject& o) {
    int sorting = o.sprite    ? o.sprite->sorting
                  : o.uiImage ? o.uiImage->sorting
                  : o.text    ? o.text->sorting
                              : 0;
    // Compared left to right. z is negated so that the smaller z wins: at equal sorting, z 0 beats
    // z 1.
    return std::tuple<bool, int, float, uint64_t>(o.uiButton.has_value(), sorting, -h.position(o).z, o.order);
  };
  w.objects().forEach([&](GameObject& o) {
    bool hasCollider = o.collider && o.collider->enabled;
    if (!hasCollider && !o.uiButton) return;
    if (!w.objects().activeInHierarchy(o)) return;
    Vec3 p = h.position(o);
    float r = -h.rotation(o) * DEG2RAD;
    Vec3 s = h.lossyScale(o);
    // Shrunk to nothing (a pop-up scaled to zero), it covers no point.
    if (s.x == 0 || s.y == 0) return;
    float dx = wp.x - p.x, dy = wp.y - p.y;
    float c = std::cos(r), sn = std::sin(r);
    // Undoes rotation, then scale. For an object at (1, 0) turned 90 degrees with scale 2, the
    // point (1, 1) becomes local (0.5, 0).
    float lx = c * dx - sn * dy, ly = sn * dx + c * dy;
    lx /= s.x;
    ly /= s.y;
    bool inside = false;
    if (o.uiButton) {
      inside = std::fabs(lx) <= o.uiButton->size.x / 2 && std::fabs(ly) <= o.uiButton->size.y / 2;
    } else if (o.collider->shape == ShapeType::Circle) {
      float ox = lx - o.collider->offset.x, oy = ly - o.collider->offset.y;
      inside = ox * ox + oy * oy <= o.collider->radius * o.collider->radius;
    } else {
      inside = std::fabs(lx - o.collider->offset.x) <= o.collider->size.x / 2 &&
               std::fabs(ly - o.collider->offset.y) <= o.collider->size.y / 2;
    }
    if (inside && (!best || key(o) > key(*best))) best = &o;
  });
  return best;
}

}  // namespace engine
