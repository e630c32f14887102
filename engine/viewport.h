// The main camera's view of the world: which camera it is, the rect it shows, and screen <-> world points
// through the 16:9 view the screen layout leaves beside the outside overlays.
#pragma once

#include "engine/hierarchy.h"
#include "engine/screen_layout.h"

namespace engine {

class Viewport {
 public:
  Viewport(ObjectStore& objects, Hierarchy& hierarchy, float screenW, float screenH)
      : objects_(objects), hierarchy_(hierarchy), screenW_(screenW), screenH_(screenH) {}

  // What outside overlays hold of the screen; the view is laid out in the rest.
  ScreenLayout& layout() { return layout_; }
  const ScreenLayout& layout() const { return layout_; }
  // Where the view is on the screen now.
  ScreenRect screenRect() const { return layout_.view(screenW_, screenH_); }

  // The first active camera of the scene; none makes a default view of half-height 3 at the origin.
  GameObject* mainCamera();
  // A built camera becomes the main one if there is none yet.
  void track(const GameObject& o);
  void forgetDestroyed();

  // World rect the camera shows: centre and half extents.
  void view(Vec2& centre, Vec2& half);
  Vec3 screenToWorld(Vec2 screen);
  Vec2 worldToScreen(Vec3 world);

  float screenW() const { return screenW_; }
  float screenH() const { return screenH_; }
  void setScreenSize(float w, float h) { screenW_ = w, screenH_ = h; }

 private:
  ObjectStore& objects_;
  Hierarchy& hierarchy_;
  float screenW_, screenH_;
  ScreenLayout layout_;
  ObjectId main_;
};

}  // namespace engine
