// The interior cleaning (scenes 8, 9, 10): open the fridge, then soap, brush and cloth on its inside.
// One chain for the three fridges; `InteriorCleaning1`..`3` differ only by their row of `InteriorFridge`.
#pragma once

#include <span>
#include <string_view>

#include "engine/registry.h"
#include "scenes/scene_script.h"

namespace game {

// What differs between the three fridges' scripts.
struct InteriorFridge {
  std::string_view type;
  bool reportsGamePlay;        // only the first fridge's scene sends the gameplay event
  std::string_view openFrame;  // the frame "Fridge" switches to when tapped
  int sides;                   // "side1".."side<n>" shown with the inside
  std::string_view brushChime, clothChime;
  float nextDelay;  // from the cloth completion to `NextCome`
};

const InteriorFridge& interiorFridge(std::string_view type);

// Scene wiring: "Fridge" calls clickFridge, "Btn1".."Btn3" clickLiquid, clickBrush, clickCloth, "Next"
// clickNext, all on this script's object. The tips carry `LiquidCollider`, `BrushCollider`, `ClothCollider1`,
// which move the spots' alphas; this script only polls them. "obj", "Drop" and "Bubble" sit under an inactive
// "Inside" that clickFridge wakes, so the closed door is neither veiled nor blocked for the tap.
class InteriorCleaning : public SceneScript {
 public:
  explicit InteriorCleaning(const InteriorFridge& fridge) : SceneScript("InteriorCleaning"), f_(fridge) {}

  std::span<const engine::StepEntry> steps() const override;
  void start() override;
  void update() override;

  void clickFridge();
  void LiquidTrue();
  void clickLiquid();
  void AddDragLiquid();
  void BrushTrue();
  void clickBrush();
  void AddDragBrush();
  void ClothTrue();
  void clickCloth();
  void AddDragCloth();
  void NextCome();
  void clickNext();

  const InteriorFridge& fridge() const { return f_; }
  bool check1 = false;
  bool check2 = false;
  bool check3 = false;

 private:
  void wakeButton(std::string_view name);
  void slideIn(std::string_view button, std::string_view tool, float x, float y, std::string_view then);
  void addDrag(std::string_view tool, std::string_view drag);

  const InteriorFridge& f_;
};

// Each fridge's script is its own type over the one chain, so each scene names its own.
#define COOLFIX_INTERIOR_MEMBER(Name)                  \
  class Name final : public InteriorCleaning {         \
   public:                                             \
    BEHAVIOUR_TYPE(Name)                               \
    Name() : InteriorCleaning(interiorFridge(TYPE)) {} \
  };
COOLFIX_INTERIOR_MEMBER(InteriorCleaning1)
COOLFIX_INTERIOR_MEMBER(InteriorCleaning2)
COOLFIX_INTERIOR_MEMBER(InteriorCleaning3)
#undef COOLFIX_INTERIOR_MEMBER

}  // namespace game
