#include "interaction/drag.h"

#include <array>
#include <cassert>
#include <string>

#include "engine/tween.h"
#include "engine/world.h"
#include "game/effects.h"

namespace game {
namespace {

constexpr std::array<ItemDrop, 29> FRIDGE1_DROPS{{
    {"Particle1", "task4"}, {"Particle1", "task3"}, {"Particle1", "task2"}, {"Particle1", "task1"},
    {"Particle1", "task5"}, {"Particle1", "task4"}, {"Particle1", "task3"}, {"Particle1", "task2"},
    {"Particle1", "task1"}, {"Particle1", "task4"}, {"Particle1", "task3"}, {"Particle1", "task2"},
    {"Particle1", "task1"}, {"Particle1", "task5"}, {"Particle3", "task4"}, {"Particle1", "task2"},
    {"Particle3", "task1"}, {"Particle4", "task1"}, {"Particle1", "task4"}, {"Particle1", "task5"},
    {"Particle1", "task3"}, {"Particle1", "task3"}, {"Particle1", "task2"}, {"Particle1", "task4"},
    {"Particle1", "task3"}, {"Particle1", "task2"}, {"Particle1", "task1"}, {"Particle1", "task4"},
    {"Particle3", "task5"},
}};

constexpr std::array<ItemDrop, 15> FRIDGE2_DROPS{{
    {"Particle1", ""},
    {"Particle1", "task1"},
    {"Particle3", "task1"},
    {"Particle3", "task2"},
    {"Particle3", "task3"},
    {"Particle4", "task2"},
    {"Particle2", "task1"},
    {"Particle4", "task1"},
    {"Particle3", "task4"},
    {"Particle3", "task5"},
    {"Particle1", "task4"},
    {"Particle1", "task3"},
    {"Particle1", "task1"},
    {"Particle2", "task1"},
    {"Particle1", "task2"},
}};

constexpr std::array<ItemDrop, 25> FRIDGE3_DROPS{{
    {"Particle2", "task1"}, {"Particle3", "task2"}, {"Particle4", "task1"}, {"Particle3", "task3"},
    {"Particle2", "task4"}, {"Particle4", "task3"}, {"Particle2", "task2"}, {"Particle1", "task5"},
    {"Particle4", "task1"}, {"Particle3", "task4"}, {"Particle2", "task3"}, {"Particle2", "task1"},
    {"Particle3", "task2"}, {"Particle4", "task1"}, {"Particle2", "task5"}, {"Particle1", "task1"},
    {"Particle1", "task1"}, {"Particle1", "task1"}, {"Particle1", "task2"}, {"Particle1", "task3"},
    {"Particle1", "task4"}, {"Particle1", "task5"}, {"Particle1", "task4"}, {"Particle1", "task2"},
    {"Particle4", "task1"},
}};

constexpr DragMember tool(std::string_view type, std::string_view name, std::string_view spot,
                          bool atOrAbove) {
  DragMember m;
  m.type = type, m.toolName = name, m.spot = spot, m.pickUpAtOrAbove = atOrAbove;
  return m;
}

constexpr DragMember item(std::string_view type, std::string_view script, std::span<const ItemDrop> drops) {
  DragMember m;
  m.type = type, m.item = true, m.heldSorting = 60, m.heldDepth = -6, m.script = script, m.drops = drops;
  return m;
}

constexpr std::array<DragMember, 8> MEMBERS{
    tool("LiquidDrag", "Liquid", "Drop", true),     tool("BrushDrag", "Brush", "Bubble", false),
    tool("SprayDrag", "Spray", "WaterDrop", false), tool("ClothDrag", "Cloth", "WaterDrop", false),
    tool("ClothDrag1", "Cloth", "Drop", false),     item("IndoorDrag", "Indoor", FRIDGE1_DROPS),
    item("IndoorDrag2", "Indoor2", FRIDGE2_DROPS),  item("IndoorDrag3", "Indoor3", FRIDGE3_DROPS),
};

// The basket, strictly: an item on its border is still outside.
constexpr float BASKET_LEFT = -4.41f, BASKET_RIGHT = -2.51f, BASKET_BOTTOM = -2.19f, BASKET_TOP = -0.63f;

}  // namespace

const DragMember& dragMember(std::string_view type) {
  for (const auto& m : MEMBERS)
    if (m.type == type) return m;
  assert(false && "a drag member without a row");
  return MEMBERS.front();
}

void Drag::downArrow(float pX, float pY) {
  game::downArrow(world(), pX, pY);
}

void Drag::start() {
  if (rested_) return;
  rested_ = true;
  position = world().hierarchy().position(object());
  sortingOrder = object().sprite ? object().sprite->sorting : 0;
}

engine::Vec3 Drag::pointerWorld() {
  engine::Vec3 p = world().viewport().screenToWorld(world().input().pointer);
  p.z = screenPoint.z;
  return p;
}

void Drag::setSorting(int order) {
  if (object().sprite) object().sprite->sorting = order;
}

void Drag::returnToRest() {
  world().hierarchy().setPosition(object(), position);
  setSorting(sortingOrder);
}

void Drag::showArrow1(bool on) {
  if (engine::GameObject* a = world().objects().find("Arrow1")) a->setAlpha(on ? 1 : 0);
}

void Drag::run(const std::vector<std::function<void()>>& callbacks) {
  for (const auto& f : callbacks)
    if (f) f();
}

int Drag::itemNumber() const {
  std::string_view name = object().name;
  if (!name.starts_with("item") || name.size() < 5 || name.size() > 6 || name[4] == '0') return 0;
  int n = 0;
  for (char c : name.substr(4)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= static_cast<int>(m_.drops.size()) ? n : 0;
}

void Drag::onPointerDown() {
  engine::World& w = world();
  engine::GameObject& o = object();
  // A press that lands before the first frame still needs a rest to come back to.
  start();
  held_ = true;
  offset = w.hierarchy().position(o) - pointerWorld();
  if (m_.item) {
    if (o.tag == "Items") {
      downArrow(-3.35f, -1.09f);
      setSorting(m_.heldSorting);
      if (engine::GameObject* a = w.objects().find("Arrow")) a->setAlpha(1);
      w.media().playSound("click");
      w.tweens().pauseAll(o.id, true);
    }
    run(ActionDownEvent);
    return;
  }
  setSorting(m_.heldSorting);
  w.tweens().pauseAll(o.id, true);
  if (o.name != m_.toolName) return;
  engine::GameObject* spot = w.objects().find(m_.spot);
  float a = spot ? spot->alpha() : -1;
  showArrow1(spot && (m_.pickUpAtOrAbove ? a >= 0 : a <= 0));
  run(ActionDownEvent);
}

void Drag::onPointerDrag() {
  // The runtime hands the press to every behaviour of the object, also one attached mid-press.
  if (!held_) return;
  engine::World& w = world();
  engine::GameObject& o = object();
  engine::Vec3 p = pointerWorld();
  w.hierarchy().setPosition(o, {p.x + offset.x, p.y + offset.y, m_.heldDepth});
  if (m_.item) {
    engine::Vec3 at = w.hierarchy().position(o);
    int n = itemNumber();
    if (n > 0 && at.x > BASKET_LEFT && at.x < BASKET_RIGHT && at.y > BASKET_BOTTOM && at.y < BASKET_TOP)
      takeIntoBasket(n);
    run(ActionMoveEvent);
    return;
  }
  if (o.name != m_.toolName) return;
  engine::GameObject* spot = w.objects().find(m_.spot);
  showArrow1(spot && spot->alpha() >= 0);
  run(ActionMoveEvent);
}

void Drag::takeIntoBasket(int n) {
  engine::World& w = world();
  engine::GameObject& o = object();
  w.log().line("in req");
  held_ = false;
  w.removeBehaviour(*this);
  if (engine::GameObject* a = w.objects().find("Arrow"); a && a->sprite) a->sprite->tint = {0, 0, 0, 0};
  w.remove<ScaleBtnEffect>(o);
  if (engine::GameObject* basket = w.objects().find("Basket")) w.hierarchy().setParent(o, basket->id, true);
  std::string copy = o.name + "a";
  if (engine::GameObject* c = w.objects().find(copy)) c->setAlpha(1);
  o.setAlpha(0);
  w.media().playSound("task");
  const ItemDrop& drop = m_.drops[n - 1];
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
  o.localPos = {-3.3f, -1.8f, 0};
  engine::TweenDef s;
  s.kind = engine::TweenKind::Scale;
  s.to = {1, 1, 0};
  s.axes = engine::AXIS_XY;
  s.time = 0.4f;
  w.tweens().add(o, std::move(s));
  if (engine::GameObject* script = w.objects().find(m_.script))
    w.sendStep(script->id, "AddDragItems");
  else
    w.log().error(std::string(m_.type) + ": the scene has no active object named \"" +
                  std::string(m_.script) + "\"");
}

void Drag::onPointerUp() {
  if (!held_) return;
  held_ = false;
  engine::World& w = world();
  engine::GameObject& o = object();
  if (m_.item) {
    w.device().flags().cursorVisible = true;
    if (itemNumber() > 0) {
      returnToRest();
      if (engine::GameObject* a = w.objects().find("Arrow"); a && a->sprite) a->sprite->tint = {0, 0, 0, 0};
      w.tweens().pauseAll(o.id, false);
    }
    run(ActionUpEvent);
    return;
  }
  w.tweens().pauseAll(o.id, false);
  w.device().flags().cursorVisible = true;
  if (o.name != m_.toolName) return;
  if (engine::GameObject* a = w.objects().find("Arrow")) a->setAlpha(0);
  returnToRest();
  showArrow1(false);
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
}

}  // namespace game
