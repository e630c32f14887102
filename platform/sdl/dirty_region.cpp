#include "platform/sdl/dirty_region.h"

#include <limits>

namespace sdlfront {

namespace {

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

int64_t areaOf(const SDL_Rect& r) {
  return int64_t(r.w) * r.h;
}

// Touching counts: two halves of one moving sprite should not stay two rectangles.
bool meet(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

}  // namespace

void DirtyRegion::add(const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  SDL_Rect grown = r;
  // A union can reach rectangles neither part touched, so merging repeats until nothing meets the new one.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (!meet(rects_[i], grown)) continue;
      grown = unite(rects_[i], grown);
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      merged = true;
      break;
    }
  }
  rects_.push_back(grown);
  if (rects_.size() <= MAX_RECTS) return;
  size_t bestA = 0, bestB = 1;
  int64_t bestGrowth = std::numeric_limits<int64_t>::max();
  for (size_t a = 0; a < rects_.size(); ++a)
    for (size_t b = a + 1; b < rects_.size(); ++b) {
      const int64_t growth = areaOf(unite(rects_[a], rects_[b])) - areaOf(rects_[a]) - areaOf(rects_[b]);
      if (growth < bestGrowth) bestGrowth = growth, bestA = a, bestB = b;
    }
  const SDL_Rect u = unite(rects_[bestA], rects_[bestB]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestB));
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestA));
  add(u);
}

int64_t DirtyRegion::area() const {
  int64_t sum = 0;
  for (const SDL_Rect& r : rects_) sum += areaOf(r);
  return sum;
}

}  // namespace sdlfront
