// The decoration steps: sticker buttons in order, stickers sliding in, Place, Next and the fridge carried on.
#include "scenes/decoration.h"

#include <array>
#include <string>

#include "analytics/analytics.h"
#include "engine/world.h"
#include "game/effects.h"
#include "game/game_state.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

namespace {

constexpr int STICKERS = 6;
constexpr int FINAL_SCENE = 13, LOADING_SCENE = 2;
constexpr std::array<const char*, 3> FRIDGE_FRAMES{"Fridge1", "Fridge2", "Fridge3"};

GameObject* named(engine::World& w, std::string_view name) {
  GameObject* o = w.find(name);
  if (!o) w.error("Decoration: the scene has no active object named \"" + std::string(name) + "\"");
  return o;
}

std::string numbered(const char* prefix, int n) {
  return prefix + std::to_string(n);
}

}  // namespace

std::span<const engine::StepEntry> Decoration::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&Decoration::Start>("Start"),
      engine::step<&Decoration::BtnTrue>("BtnTrue"),
      engine::step<&Decoration::clickSticker>("clickSticker"),
      engine::step<&Decoration::ItemsIn>("ItemsIn"),
      engine::step<&Decoration::AddDragItems>("AddDragItems"),
      engine::step<&Decoration::PlaceButton>("PlaceButton"),
      engine::step<&Decoration::clickNext>("clickNext"),
  };
  return table;
}

void Decoration::downArrow(float pX, float pY) {
  game::downArrow(world(), pX, pY);
}

void Decoration::Start() {
  engine::World& w = world();
  counter = counter2 = 0;
  Analytics::LogGamePlay(w, w.sceneName());
  check1 = false;
  const GameManager& gm = GameManager::Instance(w);
  const bool chosen[] = {gm.Fridge1, gm.Fridge2, gm.Fridge3};
  GameObject* fridge = named(w, "Fridge");
  for (size_t i = 0; i < FRIDGE_FRAMES.size(); ++i)
    if (chosen[i] && fridge && fridge->sprite) fridge->sprite->frame = FRIDGE_FRAMES[i];
  if (GameObject* grid = named(w, "Grid")) {
    engine::TweenDef d = engine::moveXY(4.09f, -0.69f);
    d.completeTarget = objectId();
    d.completeStep = "BtnTrue";
    w.tween(*grid, std::move(d));
  }
}

void Decoration::BtnTrue() {
  engine::World& w = world();
  if (++counter2 > STICKERS) {
    w.log(" Grid Button are Clicked ... All ");
    return;
  }
  GameObject* b = named(w, numbered("btn", counter2));
  if (!b) return;
  b->setButton(true);
  if (auto* wobble = w.add<ButtonEffect>(*b)) wobble->setEnabled(true);
}

void Decoration::clickSticker(int num) {
  engine::World& w = world();
  GameManager::Instance(w).Counter = num;
  if (GameObject* b = named(w, numbered("btn", num))) {
    b->setButton(false);
    if (auto* wobble = b->get<ButtonEffect>()) wobble->setEnabled(false);
    // It keeps whatever angle its wobble had reached.
    w.stopTweens(*b);
  }
  invoke("ItemsIn", 1.5f);
}

void Decoration::ItemsIn() {
  engine::World& w = world();
  if (++counter > STICKERS) return;
  GameManager::Instance(w).Counter = counter;
  if (GameObject* s = named(w, numbered("S", counter))) {
    engine::TweenDef d = engine::moveXY(-0.86f, 0.144f);
    d.completeTarget = objectId();
    d.completeStep = "AddDragItems";
    w.tween(*s, std::move(d));
  }
}

void Decoration::AddDragItems() {
  engine::World& w = world();
  if (GameObject* s = named(w, numbered("S", counter))) w.addBehaviour(*s, "s5_Drag2");
  if (GameObject* a = named(w, "Arrow1")) a->setAlpha(1);
}

void Decoration::PlaceButton() {
  engine::World& w = world();
  GameManager& gm = GameManager::Instance(w);
  if (GameObject* place = named(w, "PlaceButton")) place->setButton(false);
  // At every placement: from the second on, Next is already there and gains one more wobble.
  if (GameObject* next = named(w, "Next"); next && next->button) {
    w.tween(*next, engine::moveXY(3.01f, -2.45f));
    next->setButton(true);
    if (auto* wobble = w.add<ButtonEffect>(*next)) wobble->setEnabled(true);
  }
  if (GameObject* a = named(w, "Arrow1")) a->setAlpha(0);
  w.playSound("task");
  w.playParticles("Particle1");
  w.playParticles("Particle2");
  w.playSound("task4");
  if (GameObject* s = named(w, numbered("S", gm.Counter)))
    if (engine::Behaviour* drag = s->behaviour("s5_Drag2")) w.removeBehaviour(*drag);
  ++gm.No;
  w.log(" GameManager No Value =  " + std::to_string(gm.No));
  BtnTrue();
}

void Decoration::update() {
  engine::World& w = world();
  w.flags().orientation = "LandscapeLeft";
  GameManager& gm = GameManager::Instance(w);
  if (gm.No == STICKERS && !check1) {
    gm.No = 0;
    check1 = true;
    if (GameObject* place = named(w, "PlaceButton")) w.tween(*place, engine::moveXY(-6.13f, -2.48f));
  }
}

// Stickers never brought in go along too, wherever they wait.
void Decoration::clickNext() {
  engine::World& w = world();
  GameObject* dravik = named(w, "Dravik");
  if (!dravik) return;
  engine::ObjectId holder = dravik->id;
  for (int i = 1; i <= STICKERS; ++i)
    if (GameObject* s = named(w, numbered("S", i))) w.setParent(*s, holder, true);
  if (GameObject* fridge = named(w, "Fridge")) w.setParent(*fridge, holder, true);
  GameObject& d = *w.get(holder);
  w.setParent(d, {}, true);
  w.makePersistent(d);
  GameManager::Instance(w).SelectionJ = FINAL_SCENE;
  w.loadScene(LOADING_SCENE);
}

void registerDecoration(engine::Registry& r) {
  r.add<Decoration>();
}

}  // namespace game
