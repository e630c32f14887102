// The exterior cleaning (scene 7): soap, brush, shower and cloth on the outside of the chosen fridge.
#pragma once

#include <span>

#include "engine/registry.h"
#include "scenes/scene_script.h"

namespace game {

// Scene wiring: "Btn1".."Btn4" call clickLiquid, clickBrush, clickShower, clickCloth; "Next" calls clickNext.
// The tools' slide-in tweens complete on this script's object. The tool tips carry the contact counters,
// which move the spots' alphas; this script only polls them.
class ExteriorCleaning : public SceneScript {
 public:
  BEHAVIOUR_TYPE(ExteriorCleaning)
  std::span<const engine::StepEntry> steps() const override;
  void start() override;
  void update() override;

  void clickLiquid();
  void AddDragLiquid();
  void BrushTrue();
  void clickBrush();
  void AddDragBrush();
  void WaterTrue();
  void clickShower();
  void AddDragSpray();
  void ClothTrue();
  void clickCloth();
  void AddDragCloth();
  void NextCome();
  void clickNext();

  bool check1 = false;
  bool check2 = false;
  bool check3 = false;
  bool check4 = false;

 private:
  void wakeButton(const char* name);
  void slideIn(const char* button, const char* tool, float x, float y, const char* then);
  void addDrag(const char* tool, const char* drag);
};

}  // namespace game
