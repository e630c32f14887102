/*
 * Leads the player through four cleaning stages on the fridge's outside, with soap, brush, shower
 * and cloth. In each, a woken button is tapped, its tool slides in and becomes draggable, and
 * update() watches the spots' alphas until they show that the stage is done. endStage then calls
 * the step named in the stage's row, which wakes the following button or, after the cloth, brings
 * in Next. The stages are thus chained by step names, and check1 to check4 let each one end only
 * once.
 */
#include "scenes/exterior_cleaning.h"

#include "analytics/analytics.h"
#include "common/effects.h"
#include "common/game_state.h"
#include "common/scene_index.h"
#include "common/through_loading.h"
#include "engine/world.h"
#include "scenes/cleaning_stage.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

namespace {

// In the order the per-frame step tests them.
const cleaning::StageEnd STAGES[] = {
    {"Liquid", "LiquidCollider", "SpraySound", "LiquidDrag", "soapP", "Particle1", "task4", "BrushTrue", 2},
    {"Brush", "BrushCollider", "ScrubSound", "BrushDrag", "", "Particle3", "task3", "WaterTrue", 2},
    {"Spray", "SprayCollider", "SpraySound", "SprayDrag", "watr", "Particle4", "task2", "ClothTrue", 2},
    {"Cloth", "ClothCollider", "ClothSound", "ClothDrag", "", "shine", "task1", "NextCome", 1.5f},
};

}  // namespace

// The names given as `next` in STAGES and as `then` to slideIn all appear here; renaming a step
// means changing its string in both places.
std::span<const engine::StepEntry> ExteriorCleaning::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&ExteriorCleaning::clickLiquid>("clickLiquid"),
      engine::step<&ExteriorCleaning::AddDragLiquid>("AddDragLiquid"),
      engine::step<&ExteriorCleaning::BrushTrue>("BrushTrue"),
      engine::step<&ExteriorCleaning::clickBrush>("clickBrush"),
      engine::step<&ExteriorCleaning::AddDragBrush>("AddDragBrush"),
      engine::step<&ExteriorCleaning::WaterTrue>("WaterTrue"),
      engine::step<&ExteriorCleaning::clickShower>("clickShower"),
      engine::step<&ExteriorCleaning::AddDragSpray>("AddDragSpray"),
      engine::step<&ExteriorCleaning::ClothTrue>("ClothTrue"),
      engine::step<&ExteriorCleaning::clickCloth>("clickCloth"),
      engine::step<&ExteriorCleaning::AddDragCloth>("AddDragCloth"),
      engine::step<&ExteriorCleaning::NextCome>("NextCome"),
      engine::step<&ExteriorCleaning::clickNext>("clickNext"),
  };
  return table;
}

// The guards are cleared before the first button wakes, so a fresh start can end all four stages
// again.
void ExteriorCleaning::start() {
  engine::World& w = world();
  check1 = check2 = check3 = check4 = false;
  Analytics::LogGamePlay(w, w.scenes().name());
  GameManager& gm = GameManager::Instance(w);
  GameObject* fridge = named("Fridge");
  // The film is drawn to each fridge's outline, so it follows the fridge's frame.
  GameObject* film = w.objects().find("obj");
  // Fridge and film change together from one flag, and either may be missing without stopping the
  // other.
  auto show = [&](const char* frame, const char* veil) {
    if (fridge && fridge->sprite) fridge->sprite->frame = frame;
    if (film && film->sprite) film->sprite->frame = veil;
  };
  if (gm.Fridge1) show("Fridge1", "film_1");
  if (gm.Fridge2) show("Fridge2", "film_2");
  if (gm.Fridge3) show("Fridge3", "film_3");
  wakeButton("Btn1");
}

void ExteriorCleaning::update() {
  engine::World& w = world();
  w.device().flags().orientation = "LandscapeLeft";
  // The alpha is read every frame, so the guard is needed: "Drop" stays at or above 1 after the
  // soap is done, and without check1 the stage would end again each frame. A missing spot reads
  // NaN, which fails both >= and <=, so it ends nothing.
  if (cleaning::spotAlpha(w, "Drop") >= 1 && !check1) cleaning::endStage(*this, check1, STAGES[0]);
  if (cleaning::spotAlpha(w, "Bubble") >= 1 && !check2) cleaning::endStage(*this, check2, STAGES[1]);
  if (cleaning::spotAlpha(w, "WaterDrop") >= 1 && !check3) cleaning::endStage(*this, check3, STAGES[2]);
  // "WaterDrop" serves two stages: at 1 it ends the shower, and wiped back to 0 it helps end the
  // cloth. An alpha of 0 reads the same before the spray as after the wipe, so the film must be
  // gone and d1 set as well.
  if (cleaning::spotAlpha(w, "WaterDrop") <= 0 && cleaning::spotAlpha(w, "obj") <= 0 &&
      GameManager::Instance(w).d1 && !check4)
    cleaning::endStage(*this, check4, STAGES[3]);
}

// The first of four like triples: the click step slides the tool in and names the AddDrag step,
// which runs on arrival, so a tool cannot be dragged while it is still sliding.
void ExteriorCleaning::clickLiquid() {
  slideIn("Btn1", "Liquid", 3.7f, 0.23f, "AddDragLiquid");
}
void ExteriorCleaning::AddDragLiquid() {
  addDrag("Liquid", "LiquidDrag");
}
void ExteriorCleaning::BrushTrue() {
  wakeButton("Btn2");
}
void ExteriorCleaning::clickBrush() {
  slideIn("Btn2", "Brush", 3.5f, 0.5f, "AddDragBrush");
}
void ExteriorCleaning::AddDragBrush() {
  addDrag("Brush", "BrushDrag");
}
void ExteriorCleaning::WaterTrue() {
  wakeButton("Btn3");
}
// The third tool goes by "Spray" in the scene and in its STAGES row, though its button's step says
// Shower.
void ExteriorCleaning::clickShower() {
  slideIn("Btn3", "Spray", 3.07f, 0.06f, "AddDragSpray");
}
void ExteriorCleaning::AddDragSpray() {
  addDrag("Spray", "SprayDrag");
}
void ExteriorCleaning::ClothTrue() {
  wakeButton("Btn4");
}
void ExteriorCleaning::clickCloth() {
  slideIn("Btn4", "Cloth", 3.07f, 0.06f, "AddDragCloth");
}

// The drag name must match the one in the tool's STAGES row, as endStage is given that name when
// the stage ends.
void ExteriorCleaning::AddDragCloth() {
  addDrag("Cloth", "ClothDrag");
  // A spent spray contact may have switched the rinse water off; the cloth must still meet it.
  if (GameObject* water = named("WaterDrop")) water->setCollider(true);
}

// The button wakes as soon as the move begins, so Next can be tapped while it is still sliding in.
void ExteriorCleaning::NextCome() {
  engine::World& w = world();
  GameObject* next = named("Next");
  if (!next) return;
  w.tweens().add(*next, engine::moveXY(3.42f, -2.14f));
  wakeButton("Next");
}

void ExteriorCleaning::clickNext() {
  engine::World& w = world();
  GameManager& gm = GameManager::Instance(w);
  // Each flag is paired with its own interior scene, in fridge order; with no flag set the tap
  // leads nowhere. The pairs hold copies of the flags, taken before openThroughLoading is called.
  for (auto [set, index] : {std::pair{gm.Fridge1, scene::INTERIOR_CLEANING[0]},
                            std::pair{gm.Fridge2, scene::INTERIOR_CLEANING[1]},
                            std::pair{gm.Fridge3, scene::INTERIOR_CLEANING[2]}})
    if (set) openThroughLoading(w, index);
}

// This and the two helpers below pass the script itself along, so the shared functions run their
// tweens and follow-up steps on this object.
void ExteriorCleaning::wakeButton(const char* name) {
  cleaning::wakeButton(*this, name);
}

void ExteriorCleaning::slideIn(const char* button, const char* tool, float x, float y, const char* then) {
  cleaning::slideIn(*this, button, tool, x, y, then);
}

void ExteriorCleaning::addDrag(const char* tool, const char* drag) {
  cleaning::addDrag(*this, tool, drag);
}

void registerExteriorCleaning(engine::Registry& r) {
  r.add<ExteriorCleaning>();
}

}  // namespace game
