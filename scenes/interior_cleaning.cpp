/*
 * Runs the cleaning of the fridge's inside, which begins with a tap that opens the door and
 * reveals the film and spots. Soap, brush and cloth then follow one pattern: a button wakes, its
 * tool slides in and becomes draggable, and update() ends the stage when the spots' alphas reach
 * their mark. endStage calls the step that wakes the following button or, last, brings in Next.
 * The three fridges share all of this; their row supplies the open picture, the number of sides,
 * two chimes and the final delay.
 */
#include "scenes/interior_cleaning.h"

#include <string>

#include "analytics/analytics.h"
#include "common/game_state.h"
#include "common/scene_index.h"
#include "common/through_loading.h"
#include "engine/world.h"
#include "scenes/cleaning_stage.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

namespace {

// Only the first fridge logs its game play on start. The side counts 7, 3 and 4 are the same as in
// the emptying scene's rows and must fit the "side" objects of each scene.
constexpr InteriorFridge FRIDGES[] = {
    {"InteriorCleaning1", true, "Fridge1Front", 7, "task3", "task2", 2.0f},
    {"InteriorCleaning2", false, "Fridge2Front", 3, "task3", "task2", 1.5f},
    {"InteriorCleaning3", false, "Fridge3Front", 4, "task2", "task1", 1.5f},
};

constexpr int DUST = 8;

}  // namespace

// Returns a row of the static table, so the reference stays valid for good; an unknown type falls
// back to the first fridge.
const InteriorFridge& interiorFridge(std::string_view type) {
  for (const auto& f : FRIDGES)
    if (f.type == type) return f;
  return FRIDGES[0];
}

namespace {
using IC = InteriorCleaning;

// The brush and cloth chimes and the wait before Next are the fridge's own.
cleaning::StageEnd stage(int i, const InteriorFridge& f) {
  // clang-format off
  const cleaning::StageEnd table[] = {
      {"Liquid", "LiquidCollider", "SpraySound", "LiquidDrag", "soapP", "Particle1", "task4",      "BrushTrue", 2},
      {"Brush",  "BrushCollider",  "ScrubSound", "BrushDrag",  "",      "Particle3", f.brushChime, "ClothTrue", 2},
      {"Cloth",  "ClothCollider",  "ClothSound", "ClothDrag1", "",      "shine",     f.clothChime, "NextCome",  f.nextDelay},
  };
  // clang-format on
  return table[i];
}
}  // namespace

// Steps are reached by these strings, from the scene's buttons, from invoke, from slideIn and from
// the stage rows, so a renamed step needs its string changed there too.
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

// No tool button is woken here: the fridge is the only thing this step enables, and the tools wait
// for LiquidTrue after the door is open.
void InteriorCleaning::start() {
  engine::World& w = world();
  check1 = check2 = false;
  downArrow(0.04f, 1.36f);
  setButton("Fridge", true);
  if (f_.reportsGamePlay) Analytics::LogGamePlay(w, w.scenes().name());
}

void InteriorCleaning::update() {
  engine::World& w = world();
  w.device().flags().orientation = "LandscapeLeft";
  // The row is built by stage() only when the test passes, from this fridge's chimes and delay.
  // The guard stops the full alpha from ending the stage again in the following frames.
  if (cleaning::spotAlpha(w, "Drop") >= 1 && !check1) cleaning::endStage(*this, check1, stage(0, f_));
  if (cleaning::spotAlpha(w, "Bubble") >= 1 && !check2) cleaning::endStage(*this, check2, stage(1, f_));
  // "Bubble" is read in both directions: the brush brings it up to 1, which ends stage two, and
  // the cloth takes it back to 0. As 0 could also mean not yet brushed, the film "obj" must be
  // down to 0 too.
  if (cleaning::spotAlpha(w, "Bubble") <= 0 && cleaning::spotAlpha(w, "obj") <= 0 && !check3)
    cleaning::endStage(*this, check3, stage(2, f_));
}

// Opens the door once: its button is switched off before anything else changes, and nothing in
// this script enables it again. A missing fridge skips only the picture and the button, and the
// rest still runs.
void InteriorCleaning::clickFridge() {
  engine::World& w = world();
  w.media().playSound("task");
  GameObject* fridge = named("Fridge");
  if (fridge) fridge->setButton(false);
  setAlpha("Arrow", 0);
  if (fridge && fridge->sprite) fridge->sprite->frame = std::string(f_.openFrame);
  setAlpha("Panel", 1);
  setAlphas("side", f_.sides, 1);
  setAlphas("dust", DUST, 1);
  // The film and the spots wait inactive behind the closed door, where they would veil it and catch its tap.
  if (GameObject* inside = w.objects().findAny("Inside")) w.setActive(*inside, true);
  // Leaves the open fridge in view for 1.8 seconds before the first tool button wakes.
  invoke("LiquidTrue", 1.8f);
}

void InteriorCleaning::LiquidTrue() {
  wakeButton("Btn1");
}
// Names "AddDragLiquid" as the step for the tool's arrival, so dragging starts only at the working
// place; the brush and the cloth do the same.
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
// There is no shower stage inside, so the cloth follows the brush directly and takes the third
// button.
void InteriorCleaning::ClothTrue() {
  wakeButton("Btn3");
}
void InteriorCleaning::clickCloth() {
  slideIn("Btn3", "Cloth", 3.07f, 0.06f, "AddDragCloth");
}
void InteriorCleaning::AddDragCloth() {
  // The inside cloth uses "ClothDrag1", not the exterior's "ClothDrag"; the same name stands in
  // its stage row and the two must change together.
  addDrag("Cloth", "ClothDrag1");
}

// No step is named for the arrival, and the button wakes at once, so Next can be tapped while it
// is still moving.
void InteriorCleaning::NextCome() {
  moveTo("Next", 3.42f, -2.14f);
  wakeButton("Next");
}

// All three fridges go on to the same repair scene, so no choice by fridge is needed here.
void InteriorCleaning::clickNext() {
  openThroughLoading(world(), scene::REPAIR);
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

// Each fridge has its own class, registered separately.
void registerInteriorCleaning(engine::Registry& r) {
  r.add<InteriorCleaning1>();
  r.add<InteriorCleaning2>();
  r.add<InteriorCleaning3>();
}

}  // namespace game
