// The parts of a frame that changed since the one before, as a few rectangles: redrawing them costs what
// moved, not the whole screen.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

namespace sdlfront {

class DirtyRegion {
 public:
  // Past this many rectangles, the two whose union grows least are merged.
  static constexpr size_t MAX_RECTS = 24;

  void clear() { rects_.clear(); }
  // Overlapping or touching rectangles become their union; an empty one adds nothing.
  void add(const SDL_Rect& r);
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  // The pixels the rectangles cover (they never overlap).
  int64_t area() const;

 private:
  std::vector<SDL_Rect> rects_;
};

}  // namespace sdlfront
