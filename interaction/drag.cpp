/*
 * Moves a pressed object with the pointer and decides what happens on the way and on release. One
 * mechanic serves all the drag classes: the member row `m_` gives the kind, and the three pointer
 * handlers switch on it. The scene supplies a target and a callback through `takeInto`, `placeOn`
 * or `keepTo`. A press stores the grab offset, a drag moves the object and tests the target, and a
 * release puts back what the press changed. An item or repair part that reaches its target clears
 * `held_` and removes its behaviour, so the later release does nothing.
 */
#include "interaction/drag.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "common/effects.h"
#include "common/game_state.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game {
namespace {

constexpr DragMember tool(std::string_view type, std::string_view name, std::string_view spot,
                          bool atOrAbove) {
  DragMember m;
  m.type = type, m.kind = DragKind::Tool, m.toolName = name, m.spot = spot, m.pickUpAtOrAbove = atOrAbove;
  return m;
}

constexpr DragMember held(std::string_view type, DragKind kind, int sorting, float depth) {
  DragMember m;
  m.type = type, m.kind = kind, m.heldSorting = sorting, m.heldDepth = depth;
  return m;
}

constexpr std::array<DragMember, 11> MEMBERS{
    tool("LiquidDrag", "Liquid", "Drop", true),
    tool("BrushDrag", "Brush", "Bubble", false),
    tool("SprayDrag", "Spray", "WaterDrop", false),
    tool("ClothDrag", "Cloth", "WaterDrop", false),
    tool("ClothDrag1", "Cloth", "Drop", false),
    held("IndoorDrag", DragKind::Item, 60, -6),
    held("IndoorDrag2", DragKind::Item, 60, -6),
    held("IndoorDrag3", DragKind::Item, 60, -6),
    held("ExteriorCleaningDrag", DragKind::Repair, 60, -2),
    held("s5_Drag2", DragKind::Sticker, 100, 0),
    held("Drag", DragKind::Bare, 0, 0),
};

// CLEAR also zeroes the colour channels, while HIDDEN keeps them white and drops only the alpha.
constexpr engine::Color CLEAR{0, 0, 0, 0}, SHOWN{1, 1, 1, 1}, HIDDEN{1, 1, 1, 0};

constexpr std::string_view STICKER_DEBUG[] = {"S 1 debug", "S 2 debug", "S 3 debug",
                                              "S 4 debug", "S 5 debug", "S 6 debug"};

}  // namespace

const DragMember& dragMember(std::string_view type) {
  for (const auto& m : MEMBERS)
    if (m.type == type) return m;
  assert(false && "a drag member without a row");
  return MEMBERS.front();
}

void DragMechanic::downArrow(float pX, float pY) {
  game::downArrow(world(), pX, pY);
}

// The drops are passed as a span, so the caller's rows must outlive the drag. Item n uses row n -
// 1, and the row count is also the highest item number accepted. `done_` is shared with `placeOn`
// and `keepTo`: the last of the three to be called sets the callback.
void DragMechanic::takeInto(std::span<const ItemDrop> drops, const Basket& basket,
                            std::function<void()> taken) {
  drops_ = drops;
  basket_ = basket;
  done_ = std::move(taken);
}

void DragMechanic::placeOn(const PartPlacement& part, std::function<void()> placed) {
  part_ = part;
  done_ = std::move(placed);
}

void DragMechanic::keepTo(const StickerArea& area, std::function<void()> inside) {
  stickers_ = area;
  done_ = std::move(inside);
}

// The rest is captured once, by the first frame or the first press, whichever comes first. Without
// the guard, a start after an early press could record a half-dragged position as the rest.
void DragMechanic::start() {
  if (rested_) return;
  rested_ = true;
  position = world().hierarchy().position(object());
  sortingOrder = object().sprite ? object().sprite->sorting : 0;
}

engine::Vec3 DragMechanic::pointerWorld() {
  engine::Vec3 p = world().viewport().screenToWorld(world().input().pointer);
  p.z = screenPoint.z;
  return p;
}

void DragMechanic::setSorting(int order) {
  if (object().sprite) object().sprite->sorting = order;
}

void DragMechanic::returnToRest() {
  world().hierarchy().setPosition(object(), position);
  setSorting(sortingOrder);
}

void DragMechanic::showArrow1(bool on) {
  if (engine::GameObject* a = world().objects().find("Arrow1")) a->setAlpha(on ? 1 : 0);
}

void DragMechanic::run(const std::vector<std::function<void()>>& callbacks) {
  for (const auto& f : callbacks)
    if (f) f();
}

// Reads the number from names such as "item7" or "item10", and gives 0 for whatever is not a
// usable item: "item0", "item07", "item123", "itemx", or a number above the row count. Callers may
// therefore index `drops_` with n - 1 whenever the result is positive.
int DragMechanic::itemNumber() const {
  std::string_view name = object().name;
  if (!name.starts_with("item") || name.size() < 5 || name.size() > 6 || name[4] == '0') return 0;
  int n = 0;
  for (char c : name.substr(4)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= static_cast<int>(drops_.size()) ? n : 0;
}

void DragMechanic::tint(std::string_view name, engine::Color c) {
  if (name.empty()) return;
  if (engine::GameObject* o = world().objects().find(name); o && o->sprite) o->sprite->tint = c;
}

// Accepts exactly "S1" to "S6", which matches the six debug lines indexed by n - 1; other names
// give 0.
int DragMechanic::stickerNumber() const {
  std::string_view name = object().name;
  return name.size() == 2 && name[0] == 'S' && name[1] >= '1' && name[1] <= '6' ? name[1] - '0' : 0;
}

// Stickers are handled in turn: with the game manager's `Counter` at 3, only "S3" is in play.
bool DragMechanic::stickerInPlay() const {
  int n = stickerNumber();
  return stickers_ && n > 0 && n == GameManager::Instance(world()).Counter;
}

void DragMechanic::onPointerDown() {
  engine::World& w = world();
  engine::GameObject& o = object();
  // A press that lands before the first frame still needs a rest to come back to.
  start();
  held_ = true;
  // Keeps the grabbed point under the pointer. An object at x 2 pressed at x 1.5 stores 0.5, so a
  // pointer at x 3 puts it at 3.5 instead of jumping its centre to 3.
  offset = w.hierarchy().position(o) - pointerWorld();
  switch (m_.kind) {
    case DragKind::Item:
      if (basket_ && o.tag == "Items") {
        downArrow(basket_->arrowX, basket_->arrowY);
        setSorting(m_.heldSorting);
        if (engine::GameObject* a = w.objects().find("Arrow")) a->setAlpha(1);
        w.media().playSound("click");
        w.tweens().pauseAll(o.id, true);
      }
      break;
    case DragKind::Tool: {
      setSorting(m_.heldSorting);
      // A tween still running on the tool would compete with the pointer for its position, so it
      // is held until the release.
      w.tweens().pauseAll(o.id, true);
      // Leaves before the `ActionDownEvent` callbacks, so a tool under another name is still
      // raised and moved but reports nothing.
      if (o.name != m_.toolName) return;
      engine::GameObject* spot = w.objects().find(m_.spot);
      float a = spot ? spot->alpha() : -1;
      // A spot at alpha 0.5 shows the arrow for LiquidDrag, which tests at or above 0, but hides
      // it for the other tools, which test at or below 0. A missing spot hides it for both.
      showArrow1(spot && (m_.pickUpAtOrAbove ? a >= 0 : a <= 0));
      break;
    }
    case DragKind::Repair:
      if (const PartPlacement* p = part()) {
        if (p->placesArrow) downArrow(p->arrowX, p->arrowY);
        setSorting(m_.heldSorting);
        tint(p->shown, SHOWN);
        w.media().playSound("click");
        w.tweens().pauseAll(o.id, true);
        tint(p->hidden, HIDDEN);
      }
      break;
    case DragKind::Sticker:
      if (stickerInPlay()) {
        w.tweens().pauseAll(o.id, true);
        setSorting(m_.heldSorting);
        w.media().playSound("click");
        tint("Arrow1", HIDDEN);
        tint("Arrow", SHOWN);
        downArrow(stickers_->arrowX, stickers_->arrowY);
      }
      break;
    case DragKind::Bare:
      break;
  }
  run(ActionDownEvent);
}

void DragMechanic::onPointerDrag() {
  // The runtime hands the press to every behaviour of the object, also one attached mid-press.
  if (!held_) return;
  engine::World& w = world();
  engine::GameObject& o = object();
  engine::Vec3 p = pointerWorld();
  // The depth comes from the member row, not from the pointer: -6 for indoor items and -2 for the
  // exterior repair part.
  w.hierarchy().setPosition(o, {p.x + offset.x, p.y + offset.y, m_.heldDepth});
  switch (m_.kind) {
    case DragKind::Item: {
      engine::Vec3 at = w.hierarchy().position(o);
      int n = itemNumber();
      // A positive number implies that `takeInto` has supplied rows, and the same call set the
      // basket, so `basket_` can be read here without its own check.
      if (n > 0 && basket_->inside.contains(at)) takeIntoBasket(n);
      break;
    }
    case DragKind::Tool: {
      if (o.name != m_.toolName) return;
      engine::GameObject* spot = w.objects().find(m_.spot);
      // While moving, the arrow follows this one test for every tool; the row's at-or-above choice
      // counts only at the press.
      showArrow1(spot && spot->alpha() >= 0);
      break;
    }
    case DragKind::Repair:
      if (const PartPlacement* row = part(); row && row->target.contains(w.hierarchy().position(o)))
        snap(*row);
      break;
    case DragKind::Sticker: {
      if (stickerInPlay()) {
        const Bounds& reach = stickers_->reach;
        // Replaces the free position set above with one held inside the reach, before the area
        // test below reads it. A sticker that is not in play keeps the free position.
        w.hierarchy().setPosition(o, {std::clamp(p.x + offset.x, reach.left, reach.right),
                                      std::clamp(p.y + offset.y, reach.bottom, reach.top), 0});
      }
      int n = stickerNumber();
      // Unlike an item or a part, a sticker stays held and attached here, so `done_` runs again on
      // each further move inside the area.
      if (n > 0 && stickers_ && stickers_->area.contains(w.hierarchy().position(o))) {
        w.log().line(STICKER_DEBUG[n - 1]);
        setSorting(sortingOrder);
        if (done_) done_();
        tint("Arrow", HIDDEN);
        tint("Arrow1", HIDDEN);
      }
      break;
    }
    case DragKind::Bare:
      break;
  }
  run(ActionMoveEvent);
}

// Fixes the part in its place: the drag is ended first, then the row's tints and effects are
// applied, then the part is moved under its new parent and settled.
void DragMechanic::snap(const PartPlacement& p) {
  engine::World& w = world();
  engine::GameObject& o = object();
  w.log().line("in req");
  // Clearing this makes `onPointerUp` return at once; otherwise the release would send the placed
  // part back to its rest.
  held_ = false;
  w.removeBehaviour(*this);
  tint("Arrow", CLEAR);
  if (p.pulse) w.remove<ScaleBtnEffect>(o);
  o.setCollider(false);
  for (const TintOp& t : p.snapTints) tint(t.name, t.color);
  for (const FxOp& f : p.fx) {
    if (f.name.empty()) continue;
    switch (f.verb) {
      case FxVerb::PlaySound:
        w.media().playSound(f.name);
        break;
      case FxVerb::StopSound:
        w.media().stopSound(f.name);
        break;
      case FxVerb::PlayParticles:
        w.media().playParticles(f.name);
        break;
      case FxVerb::StopParticles:
        w.media().stopParticles(f.name);
        break;
    }
  }
  if (!p.parent.empty()) {
    if (engine::GameObject* parent = w.objects().find(p.parent))
      w.hierarchy().setParent(o, parent->id, true);
    else
      w.log().error(std::string(m_.type) + ": the scene has no active object named \"" +
                    std::string(p.parent) + "\"");
  }
  // Set after the parent changes, because local coordinates are measured from the new parent.
  o.localPos = {p.localX, p.localY, 0};
  if (p.settleScale) {
    engine::TweenDef d;
    d.kind = engine::TweenKind::Scale;
    d.to = {1, 1, 0};
    // Limits the tween to x and y, so the 0 given for z does not flatten the part.
    d.axes = engine::AXIS_XY;
    d.time = 0.4f;
    w.tweens().add(o, std::move(d));
  }
  setSorting(p.sorting);
  // Called last, so the scene's callback finds the part already parented, positioned and sorted.
  if (done_) done_();
}

// Ends the drag as `snap` does, then swaps the item for its picture in the basket. n must come
// from `itemNumber` and be positive, since it selects the drop row.
void DragMechanic::takeIntoBasket(int n) {
  engine::World& w = world();
  engine::GameObject& o = object();
  w.log().line("in req");
  held_ = false;
  w.removeBehaviour(*this);
  tint("Arrow", CLEAR);
  w.remove<ScaleBtnEffect>(o);
  if (engine::GameObject* basket = w.objects().find("Basket")) w.hierarchy().setParent(o, basket->id, true);
  // Taking "item3" shows the object named "item3a" and hides the dragged one, which is still moved
  // to the basket's place.
  std::string copy = o.name + "a";
  if (engine::GameObject* c = w.objects().find(copy)) c->setAlpha(1);
  o.setAlpha(0);
  w.media().playSound("task");
  const ItemDrop& drop = drops_[n - 1];
  w.media().playParticles(drop.particle);
  if (!drop.sound.empty()) w.media().playSound(drop.sound);
  // The fourth item opens the way out early.
  if (n == 4) {
    if (engine::GameObject* next = w.objects().find("Next")) {
      engine::TweenDef d;
      d.kind = engine::TweenKind::Move;
      d.to = {3.42f, -2.14f, 0};
      d.axes = engine::AXIS_XY;
      d.time = 1;
      w.tweens().add(*next, std::move(d));
      next->setButton(true);
      w.add<ButtonEffect>(*next);
    }
  }
  o.localPos = {basket_->placeX, basket_->placeY, 0};
  engine::TweenDef s;
  s.kind = engine::TweenKind::Scale;
  s.to = {1, 1, 0};
  s.axes = engine::AXIS_XY;
  s.time = 0.4f;
  w.tweens().add(o, std::move(s));
  if (done_) done_();
}

// Returns early when the drag has already ended at its target, which also skips the
// `ActionUpEvent` callbacks for that press.
void DragMechanic::onPointerUp() {
  if (!held_) return;
  held_ = false;
  engine::World& w = world();
  engine::GameObject& o = object();
  switch (m_.kind) {
    case DragKind::Item:
      w.device().flags().cursorVisible = true;
      if (itemNumber() > 0) {
        returnToRest();
        tint("Arrow", CLEAR);
        w.tweens().pauseAll(o.id, false);
      }
      break;
    case DragKind::Tool:
      w.tweens().pauseAll(o.id, false);
      w.device().flags().cursorVisible = true;
      if (o.name != m_.toolName) return;
      if (engine::GameObject* a = w.objects().find("Arrow")) a->setAlpha(0);
      returnToRest();
      showArrow1(false);
      break;
    case DragKind::Repair:
      w.device().flags().cursorVisible = true;
      if (const PartPlacement* p = part()) {
        // Only the position goes back here; the sorting follows after the row's drop tints, and
        // the tweens stay paused unless the row asks for them to resume.
        w.hierarchy().setPosition(o, position);
        for (const TintOp& t : p->dropTints) tint(t.name, t.color);
        setSorting(sortingOrder);
        if (p->resumeAtDrop) w.tweens().pauseAll(o.id, false);
        tint(p->shownAfterDrop, SHOWN);
      }
      break;
    case DragKind::Sticker:
      w.device().flags().cursorVisible = true;
      // A sticker is not sent back to its rest: it stays where it was let go, with its tweens
      // running and its old sorting restored.
      if (stickerInPlay()) {
        w.tweens().pauseAll(o.id, false);
        setSorting(sortingOrder);
        tint("Arrow", HIDDEN);
      }
      break;
    case DragKind::Bare:
      w.device().flags().cursorVisible = true;
      break;
  }
  run(ActionUpEvent);
}

void registerDrags(engine::Registry& r) {
  r.add<LiquidDrag>();
  r.add<BrushDrag>();
  r.add<SprayDrag>();
  r.add<ClothDrag>();
  r.add<ClothDrag1>();
  r.add<IndoorDrag>();
  r.add<IndoorDrag2>();
  r.add<IndoorDrag3>();
  r.add<ExteriorCleaningDrag>();
  r.add<s5_Drag2>();
  r.add<Drag>();
}

}  // namespace game
