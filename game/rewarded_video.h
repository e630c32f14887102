// The reward buttons of the fridge selection: each locked fridge offers a rewarded ad, and watching it to the
// reward unlocks that fridge for good under the button's own name.
#pragma once

#include <span>
#include <vector>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class RewardedVideo : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(RewardedVideo)
  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;
  void start() override { checkSceneUnlocking(); }

  void checkSceneUnlocking();
  void OnPressed(int value);
  void Sucess();
  void unsucesfull();
  void turnoffimage();

  std::vector<engine::ObjectId> rewardedBtn;  // each one's object name is the key its unlock is kept under
  std::vector<engine::ObjectId> ReferceBtn;   // the picture that goes with each button
  engine::ObjectId nointernet;                // shown for 1 s when the ad fails to show

 private:
  void unlock(size_t i);
};

}  // namespace game
