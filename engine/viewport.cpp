/*
 * Remembers the main camera by id, turns it into a world rect, and maps points between that rect
 * and the view's rect on the screen. Both conversions go through view(), so they follow the camera
 * as it is at the call.
 */
#include "engine/viewport.h"

namespace engine {

GameObject* Viewport::mainCamera() {
  if (GameObject* c = objects_.get(main_); c && c->camera && objects_.activeInHierarchy(*c)) return c;
  GameObject* found = nullptr;
  objects_.forEach([&](GameObject& o) {
    if (!found && o.camera && objects_.activeInHierarchy(o)) found = &o;
  });
  // If none is found the old id stays, so that camera is main again once it is active.
  if (found) main_ = found->id;
  return found;
}

void Viewport::track(const GameObject& o) {
  if (o.camera && !main_.valid()) main_ = o.id;
}

void Viewport::forgetDestroyed() {
  if (!objects_.get(main_)) main_ = {};
}

void Viewport::view(Vec2& centre, Vec2& half) {
  GameObject* cam = mainCamera();
  float aspect = ScreenLayout::VIEW_ASPECT;
  float hh = 3;
  centre = {0, 0};
  if (cam) {
    // Zoom divides the height: half-height 3 at zoom 2 shows 1.5. Zero or less counts as 1.
    hh = cam->camera->halfHeight / (cam->camera->zoom > 0 ? cam->camera->zoom : 1);
    if (cam->camera->aspect > 0) aspect = cam->camera->aspect;
    Vec3 p = hierarchy_.position(*cam);
    centre = {p.x, p.y};
  }
  half = {hh * aspect, hh};
}

Vec3 Viewport::screenToWorld(Vec2 s) {
  Vec2 c, h;
  view(c, h);
  const ScreenRect r = screenRect();
  // Screen y runs down and world y up, hence the flip. With half extents {4, 3} at the origin, the
  // view's top left corner gives {-4, 3}.
  return {c.x + ((s.x - r.x) / r.w * 2 - 1) * h.x, c.y + (1 - (s.y - r.y) / r.h * 2) * h.y, 0};
}

Vec2 Viewport::worldToScreen(Vec3 w) {
  Vec2 c, h;
  view(c, h);
  const ScreenRect r = screenRect();
  return {r.x + ((w.x - c.x) / h.x + 1) / 2 * r.w, r.y + (1 - (w.y - c.y) / h.y) / 2 * r.h};
}

}  // namespace engine
