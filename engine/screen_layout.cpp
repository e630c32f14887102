#include "engine/screen_layout.h"

#include <algorithm>

namespace engine {

void ScreenLayout::hold(const Hold& h) {
  for (Hold& held : holds_)
    if (held.overlay == h.overlay) {
      held = h;
      return;
    }
  holds_.push_back(h);
}

void ScreenLayout::release(ObjectId overlay) {
  std::erase_if(holds_, [&](const Hold& h) { return h.overlay == overlay; });
}

// The standard letterbox's scale: an overlay is as large on a 4:3 screen as on the 16:9 one of its width.
float ScreenLayout::unit(float w, float h) {
  return std::min(h, w * 9 / 16) / 6.0f;
}

ScreenRect ScreenLayout::rectOf(const Hold& hold, float w, float h) {
  const float u = unit(w, h), rw = hold.size.x * u, rh = hold.size.y * u;
  return {(w - rw) * (hold.align.x + 1) / 2, (h - rh) * (1 - hold.align.y) / 2, rw, rh};
}

// The largest 16:9 rect between the bands of the overlays at the top and bottom, as near the middle as they
// let it be: a letterbox bar an overlay fits in leaves the view where it was.
ScreenRect ScreenLayout::view(float w, float h) const {
  float top = 0, bottom = 0;
  for (const Hold& hold : holds_) {
    if (!hold.clearOfView || hold.align.y == 0) continue;
    const float rh = rectOf(hold, w, h).h;
    (hold.align.y > 0 ? top : bottom) = std::max(hold.align.y > 0 ? top : bottom, rh);
  }
  // Nine and sixteen as integers, so a 1280x720 screen gives its own numbers back, bit for bit.
  const float vh = std::min(w * 9 / 16, std::max(0.0f, h - top - bottom)), vw = vh * 16 / 9;
  const float y = std::clamp((h - vh) / 2, top, std::max(top, h - bottom - vh));
  return {(w - vw) / 2, y, vw, vh};
}

}  // namespace engine
