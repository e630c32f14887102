// The final scene (scene 13): the decorated fridge carried over as "Dravik", a celebration, then Replay, Rate
// and Home; leaving by Replay or Home unlocks the next fridge.
#pragma once

#include <span>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

// Scene wiring: "Reply" calls clickReply, "Rate" clickRate and "Home" clickHome on this script's object.
// Reply and Rate wait off-screen with their buttons disabled; Home waits disabled in its corner, and all
// three wake together.
class FinalScene : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(FinalScene)
  std::span<const engine::StepEntry> steps() const override;
  void start() override { Start(); }
  void update() override;

  void Start();
  void FinalBtnCome();
  void clickHome();
  void clickReply();
  void clickRate();
  // The unlock rule: every fridge chosen in this process opens the one after it.
  void OnClick();

 private:
  void leaveFor(int scene);
};

void registerFinalScene(engine::Registry& r);

}  // namespace game
