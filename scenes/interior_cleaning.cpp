#include "scenes/interior_cleaning.h"

#include <limits>
#include <string>

#include "analytics/analytics.h"
#include "engine/world.h"
#include "game/effects.h"
#include "game/game_state.h"
#include "scenes/cleaning_stage.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

namespace {

constexpr InteriorFridge FRIDGES[] = {
    {"InteriorCleaning1", true, "Fridge1Front", 7, "task3", "task2", 2.0f},
    {"InteriorCleaning2", false, "Fridge2Front", 3, "task3", "task2", 1.5f},
    {"InteriorCleaning3", false, "Fridge3Front", 4, "task2", "task1", 1.5f},
};

constexpr int DUST = 8;

// A missing spot passes no threshold, so its stage simply never completes.
constexpr float NO_ALPHA = std::numeric_limits<float>::quiet_NaN();

float alphaOf(engine::World& w, std::string_view name) {
  GameObject* o = w.objects().find(name);
  return o && o->sprite ? o->alpha() : NO_ALPHA;
}

void setAlpha(engine::World& w, std::string_view name, float a) {
  if (GameObject* o = w.named(name, "InteriorCleaning")) o->setAlpha(a);
}

}  // namespace

const InteriorFridge& interiorFridge(std::string_view type) {
  for (const auto& f : FRIDGES)
    if (f.type == type) return f;
  return FRIDGES[0];
}

// What differs between the three stages' completions.
struct InteriorCleaning::Stage {
  bool InteriorCleaning::*check;
  std::string_view tool, tip, sound, drag, particle, burst, chime, next;
  float delay;
};

namespace {
using IC = InteriorCleaning;

// The brush and cloth chimes and the wait before Next are the fridge's own.
IC::Stage stage(int i, const InteriorFridge& f) {
  // clang-format off
  const IC::Stage table[] = {
      {&IC::check1, "Liquid", "LiquidCollider", "SpraySound", "LiquidDrag", "soapP", "Particle1", "task4",      "BrushTrue", 2},
      {&IC::check2, "Brush",  "BrushCollider",  "ScrubSound", "BrushDrag",  "",      "Particle3", f.brushChime, "ClothTrue", 2},
      {&IC::check3, "Cloth",  "ClothCollider",  "ClothSound", "ClothDrag1", "",      "shine",     f.clothChime, "NextCome",  f.nextDelay},
  };
  // clang-format on
  return table[i];
}
}  // namespace

std::span<const engine::StepEntry> InteriorCleaning::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&IC::clickFridge>("clickFridge"),   engine::step<&IC::LiquidTrue>("LiquidTrue"),
      engine::step<&IC::clickLiquid>("clickLiquid"),   engine::step<&IC::AddDragLiquid>("AddDragLiquid"),
      engine::step<&IC::BrushTrue>("BrushTrue"),       engine::step<&IC::clickBrush>("clickBrush"),
      engine::step<&IC::AddDragBrush>("AddDragBrush"), engine::step<&IC::ClothTrue>("ClothTrue"),
      engine::step<&IC::clickCloth>("clickCloth"),     engine::step<&IC::AddDragCloth>("AddDragCloth"),
      engine::step<&IC::NextCome>("NextCome"),         engine::step<&IC::clickNext>("clickNext"),
  };
  return table;
}

void InteriorCleaning::start() {
  engine::World& w = world();
  check1 = check2 = false;
  downArrow(0.04f, 1.36f);
  if (GameObject* fridge = w.named("Fridge", "InteriorCleaning")) fridge->setButton(true);
  if (f_.reportsGamePlay) Analytics::LogGamePlay(w, w.scenes().name());
}

void InteriorCleaning::update() {
  engine::World& w = world();
  w.device().flags().orientation = "LandscapeLeft";
  if (alphaOf(w, "Drop") >= 1 && !check1) complete(stage(0, f_));
  if (alphaOf(w, "Bubble") >= 1 && !check2) complete(stage(1, f_));
  if (alphaOf(w, "Bubble") <= 0 && alphaOf(w, "obj") <= 0 && !check3) complete(stage(2, f_));
}

void InteriorCleaning::clickFridge() {
  engine::World& w = world();
  w.media().playSound("task");
  GameObject* fridge = w.named("Fridge", "InteriorCleaning");
  if (fridge) fridge->setButton(false);
  setAlpha(w, "Arrow", 0);
  if (fridge && fridge->sprite) fridge->sprite->frame = std::string(f_.openFrame);
  setAlpha(w, "Panel", 1);
  for (int i = 1; i <= f_.sides; ++i) setAlpha(w, "side" + std::to_string(i), 1);
  for (int i = 1; i <= DUST; ++i) setAlpha(w, "dust" + std::to_string(i), 1);
  // The film and the spots wait inactive behind the closed door, where they would veil it and catch its tap.
  if (GameObject* inside = w.objects().findAny("Inside")) w.setActive(*inside, true);
  invoke("LiquidTrue", 1.8f);
}

void InteriorCleaning::LiquidTrue() {
  wakeButton("Btn1");
}
void InteriorCleaning::clickLiquid() {
  slideIn("Btn1", "Liquid", 3.7f, 0.23f, "AddDragLiquid");
}
void InteriorCleaning::AddDragLiquid() {
  addDrag("Liquid", "LiquidDrag");
}
void InteriorCleaning::BrushTrue() {
  wakeButton("Btn2");
}
void InteriorCleaning::clickBrush() {
  slideIn("Btn2", "Brush", 3.5f, 0.5f, "AddDragBrush");
}
void InteriorCleaning::AddDragBrush() {
  addDrag("Brush", "BrushDrag");
}
void InteriorCleaning::ClothTrue() {
  wakeButton("Btn3");
}
void InteriorCleaning::clickCloth() {
  slideIn("Btn3", "Cloth", 3.07f, 0.06f, "AddDragCloth");
}
void InteriorCleaning::AddDragCloth() {
  addDrag("Cloth", "ClothDrag1");
}

void InteriorCleaning::NextCome() {
  engine::World& w = world();
  if (GameObject* next = w.named("Next", "InteriorCleaning"))
    w.tweens().add(*next, engine::moveXY(3.42f, -2.14f));
  wakeButton("Next");
}

void InteriorCleaning::clickNext() {
  engine::World& w = world();
  GameManager::Instance(w).SelectionJ = 11;
  w.scenes().load(2);
}

void InteriorCleaning::downArrow(float pX, float pY) {
  game::downArrow(world(), pX, pY);
}

void InteriorCleaning::wakeButton(std::string_view name) {
  cleaning::wakeButton(*this, name);
}

void InteriorCleaning::slideIn(std::string_view button, std::string_view tool, float x, float y,
                               std::string_view then) {
  cleaning::slideIn(*this, button, tool, x, y, then);
}

void InteriorCleaning::addDrag(std::string_view tool, std::string_view drag) {
  cleaning::addDrag(*this, tool, drag);
}

void InteriorCleaning::complete(const Stage& s) {
  cleaning::endStage(*this, {s.tool, s.tip, s.sound, s.drag, s.particle, s.burst, s.chime, s.next, s.delay});
  this->*s.check = true;
}

void registerInteriorCleaning(engine::Registry& r) {
  r.add<InteriorCleaning1>();
  r.add<InteriorCleaning2>();
  r.add<InteriorCleaning3>();
}

}  // namespace game
