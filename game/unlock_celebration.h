// The reward moment of a fridge unlocked by a rewarded ad: its lock pops open and flies off, the card's
// shade lifts, sparkles and confetti burst out, and a cheerful sound plays. Drawn only; it changes no state.
#pragma once

#include <span>
#include <vector>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class UnlockCelebration : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(UnlockCelebration)
  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;

  // Celebrates over the lock picture that has just gone: the pieces are drawn where it stood.
  void play(engine::ObjectId lockPicture);
  void cheer();
  void tidy();

  engine::ObjectId sound;  // the unlock sound, played once per celebration

 private:
  std::vector<engine::ObjectId> pieces_;
};

}  // namespace game
