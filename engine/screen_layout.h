// The parts of the screen that outside overlays (an ad network's banners) hold, and the game's 16:9 view
// laid out in the rest of it. The overlays fill it; the renderer and the pointer mapping read it.
#pragma once

#include <span>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

// A rectangle of the screen, in the screen's own units, y down.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
};

class ScreenLayout {
 public:
  static constexpr float VIEW_ASPECT = 16.0f / 9.0f;

  struct Hold {
    ObjectId overlay;  // drawn into the rectangle: the object and its children
    Vec2 size;         // in world units of the standard view (half-height 3), scaled with the screen as it is
    Vec2 align;        // the side it hugs: x -1 left, 0 centre, 1 right; y -1 bottom, 0 centre, 1 top
    bool clearOfView = true;  // the view keeps out of its band; false: it floats over the view
  };

  // Holds a rectangle for `overlay`, in place of any it held.
  void hold(const Hold& h);
  void release(ObjectId overlay);
  std::span<const Hold> holds() const { return holds_; }

  // For a screen of w x h: pixels per world unit of the standard view, the view's rect, and a hold's rect.
  static float unit(float w, float h);
  ScreenRect view(float w, float h) const;
  static ScreenRect rectOf(const Hold& hold, float w, float h);

 private:
  std::vector<Hold> holds_;
};

}  // namespace engine
