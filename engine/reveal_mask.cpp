#include "engine/reveal_mask.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {
namespace {

// A teleported tool is sampled no finer than this: its path is a line, not a drag.
constexpr int MAX_SAMPLES = 1024;

// How far from its centre the sprite reaches, at scale 1: its declared size, else its collider's; none known
// (the picture's own size is the renderer's) reaches everywhere.
bool reachOf(const GameObject& o, Vec2& lo, Vec2& hi) {
  const Vec2 size = o.sprite->size;
  if (size.x > 0 && size.y > 0) {
    lo = {-size.x / 2, -size.y / 2}, hi = {size.x / 2, size.y / 2};
    return true;
  }
  if (!o.collider) return false;
  const Collider& c = *o.collider;
  const Vec2 half =
      c.shape == ShapeType::Circle ? Vec2{c.radius, c.radius} : Vec2{c.size.x / 2, c.size.y / 2};
  lo = {c.offset.x - half.x, c.offset.y - half.y}, hi = {c.offset.x + half.x, c.offset.y + half.y};
  return true;
}

}  // namespace

void RevealMasks::watch(GameObject& o) {
  if (!o.sprite || !o.sprite->reveal) return;
  o.sprite->reveal->points.reserve(Reveal::MAX_POINTS);
  if (std::find(watched_.begin(), watched_.end(), o.id) == watched_.end()) watched_.push_back(o.id);
}

void RevealMasks::update(World& w) {
  size_t kept = 0;
  for (size_t k = 0; k < watched_.size(); ++k) {
    GameObject* o = w.objects().get(watched_[k]);
    if (!o || !o->sprite || !o->sprite->reveal) continue;
    watched_[kept++] = watched_[k];
    record(w, *o, *o->sprite->reveal);
  }
  watched_.resize(kept);
}

void RevealMasks::record(World& w, GameObject& o, Reveal& r) {
  const GameObject* tool = w.objects().find(r.by);
  if (!tool) {
    r.toolSeen = false;
    return;
  }
  const Vec3 now = w.hierarchy().position(*tool), was = r.toolWas;
  const bool moved = r.toolSeen && !(now == was);
  r.toolWas = now, r.toolSeen = true;
  if (!moved || r.points.size() >= Reveal::MAX_POINTS || !w.objects().activeInHierarchy(o)) return;
  const Vec3 at = w.hierarchy().position(o), sc = w.hierarchy().lossyScale(o);
  if (sc.x == 0 || sc.y == 0) return;
  const float rad = -w.hierarchy().rotation(o) * DEG2RAD, cs = std::cos(rad), sn = std::sin(rad);
  auto local = [&](Vec3 p) {
    const float dx = p.x - at.x, dy = p.y - at.y;
    return Vec2{(dx * cs - dy * sn) / sc.x, (dx * sn + dy * cs) / sc.y};
  };
  const Vec2 a = local(was), b = local(now);
  Vec2 lo, hi;
  const bool bounded = reachOf(o, lo, hi);
  const float step = STEP * r.radius, near2 = NEAR * r.radius * NEAR * r.radius;
  const float len = std::hypot(b.x - a.x, b.y - a.y);
  const int samples = std::clamp(static_cast<int>(std::ceil(len / step)), 1, MAX_SAMPLES);
  // From where the tool was: the first frame it moves starts the path there.
  for (int i = 0; i <= samples && r.points.size() < Reveal::MAX_POINTS; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(samples);
    const Vec2 p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    if (bounded &&
        (p.x < lo.x - r.radius || p.x > hi.x + r.radius || p.y < lo.y - r.radius || p.y > hi.y + r.radius))
      continue;
    const bool kept = std::any_of(r.points.begin(), r.points.end(), [&](Vec2 q) {
      return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) < near2;
    });
    if (!kept) r.points.push_back(p);
  }
}

}  // namespace engine
