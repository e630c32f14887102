/*
 * Keeps a row of objects centred in the part of the view that side overlays leave free. The start
 * positions are recorded once, and each later shift is measured from them, so shifts do not add up
 * from frame to frame.
 */
#include "game/loading_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/field_reader.h"
#include "engine/world.h"

namespace game {

void LoadingLayout::load(engine::FieldReader& f) {
  row = f.refs("row");
}

void LoadingLayout::start() {
  home_.clear();
  for (engine::ObjectId id : row) {
    const engine::GameObject* o = world().objects().get(id);
    // A missing object still takes a slot, so home_[k] keeps matching row[k].
    home_.push_back(o ? world().hierarchy().position(*o) : engine::Vec3{});
  }
}

// Narrows the range by each active overlay held to a side. With a view from -9 to 9 and a
// right-hand overlay 4 wide at x 6, right becomes 4 and the middle -2.5.
float LoadingLayout::freeMiddle(engine::World& w, float left, float right) {
  for (const engine::ScreenLayout::Hold& hold : w.viewport().layout().holds()) {
    const engine::GameObject* o = w.objects().get(hold.overlay);
    if (hold.clearOfView || hold.align.x == 0 || !o || !w.objects().activeInHierarchy(*o)) continue;
    const float x = w.hierarchy().position(*o).x,
                half = hold.size.x * std::fabs(w.hierarchy().lossyScale(*o).x) / 2;
    if (hold.align.x < 0)
      left = std::max(left, x + half);
    else
      right = std::min(right, x - half);
  }
  return (left + right) / 2;
}

// Each frame, since the rectangle comes and goes while the bar fills.
void LoadingLayout::update() {
  engine::World& w = world();
  engine::Vec2 centre, half;
  w.viewport().view(centre, half);
  const float shift = freeMiddle(w, centre.x - half.x, centre.x + half.x) - centre.x;
  if (shift == shift_) return;
  shift_ = shift;
  for (size_t k = 0; k < row.size() && k < home_.size(); ++k)
    if (engine::GameObject* o = w.objects().get(row[k]))
      w.hierarchy().setPosition(*o, home_[k] + engine::Vec3{shift, 0, 0});
}

void registerLoadingLayout(engine::Registry& r) {
  r.add<LoadingLayout>();
}

}  // namespace game
