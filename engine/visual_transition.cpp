#include "engine/visual_transition.h"

#include <algorithm>
#include <cmath>

#include "engine/hierarchy.h"
#include "engine/object_store.h"

namespace engine {
namespace {

constexpr float PI = 3.14159265f;

bool ramps(const GameObject& o) {
  return o.sprite && o.sprite->transition.style != SpriteTransition::Style::None;
}

}  // namespace

bool VisualTransitions::shownNow(const ObjectStore& objects, const GameObject& o) {
  return objects.activeInHierarchy(o) && o.sprite->tint.a > 0;
}

void VisualTransitions::update(ObjectStore& objects, const Hierarchy& h, double now, bool settling) {
  now_ = now;
  if (ramps_.size() < objects.slotCount()) ramps_.resize(objects.slotCount());
  for (size_t i = 0; i < objects.slotCount(); ++i) {
    const GameObject* o = objects.slot(i);
    if (!o || !ramps(*o)) continue;
    Ramp& r = ramps_[i];
    const bool shown = shownNow(objects, *o);
    // First seen: as it is, with no ramp; a scene's objects do not all come in at its start.
    if (r.gen != o->id.gen || settling) {
      r = Ramp{};
      r.gen = o->id.gen, r.shown = shown, r.frame = o->sprite->frame;
    } else if (shown != r.shown) {
      r.shown = shown, r.since = now;
    }
    // Going out, it stays where it went, with the picture and alpha it went with.
    if (!shown) continue;
    r.shownAlpha = o->sprite->tint.a;
    r.aboutX = h.position(*o).x;
    if (o->sprite->frame != r.frame) {
      if (o->sprite->transition.style == SpriteTransition::Style::Fade)
        r.oldFrame = r.frame, r.frameSince = now;
      r.frame = o->sprite->frame;
    }
  }
}

VisualTransitions::Look VisualTransitions::look(const ObjectStore& objects, const GameObject& o) const {
  Look out;
  const GameObject* owner = &o;
  while (owner && !ramps(*owner)) owner = objects.get(owner->parent);
  if (!owner || owner->id.index >= ramps_.size()) return out;
  const Ramp& r = ramps_[owner->id.index];
  if (r.gen != owner->id.gen) return out;
  const SpriteTransition& t = owner->sprite->transition;
  const float p = std::clamp(static_cast<float>((now_ - r.since) / t.seconds), 0.0f, 1.0f);
  out.aboutX = r.aboutX;
  if (!r.shown) {
    if (p >= 1) return Look{};
    // Its children go with it where they were shown under it.
    for (const GameObject* c = &o; c != owner; c = objects.get(c->parent))
      if (!c->activeSelf) return Look{};
    out.leaving = true;
    out.shownAlpha = &o == owner ? r.shownAlpha : o.sprite ? o.sprite->tint.a : 1;
  }
  if (t.style == SpriteTransition::Style::Turn) {
    // Edge on half way: the one going out narrows in the first half, the one coming in widens in the second.
    out.squash = r.shown ? (p <= 0.5f ? 0 : -std::cos(PI * p)) : (p >= 0.5f ? 0 : std::cos(PI * p));
    return out;
  }
  out.alpha = r.shown ? p : 1 - p;
  const float q = static_cast<float>((now_ - r.frameSince) / t.seconds);
  if (&o == owner && r.shown && q < 1 && !r.oldFrame.empty())
    out.oldFrame = &r.oldFrame, out.oldAlpha = 1 - q;
  return out;
}

}  // namespace engine
