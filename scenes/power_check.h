// The power check: plug in, switch on into a short circuit, switch off, unplug, zoom in, then Next.
#pragma once

#include "engine/registry.h"
#include "scenes/scene_script.h"

namespace game {

class Fridge1 : public SceneScript {
 public:
  BEHAVIOUR_TYPE(Fridge1)
  std::span<const engine::StepEntry> steps() const override;
  void start() override;
  void update() override;

  void clickWire();
  void BtnTrue();
  void clickOn();
  void BtnTrue2();
  void PlugOut();
  void clickWire2();
  void CameraView();
  void NextCome();
  void clickNext();

 private:
  engine::Sequence CameraZoom();
  bool a1 = false;  // the switch's next tap powers on
  bool a2 = false;  // the switch's next tap powers off
};

}  // namespace game
