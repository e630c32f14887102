// The loading screen's row (its text, bar and network light): centred under the board, or in the width a
// medium rectangle floating over the view leaves, while one shows.
#pragma once

#include <vector>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

class LoadingLayout : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(LoadingLayout)
  void load(engine::FieldReader& f) override;
  void start() override;
  void update() override;

  std::vector<engine::ObjectId> row;  // laid out in the scene around the view's middle

  // The middle of the world's x range that the floating overlays leave of the view, from its left and right.
  static float freeMiddle(engine::World& w, float left, float right);

 private:
  std::vector<engine::Vec3> home_;
  float shift_ = 0;
};

void registerLoadingLayout(engine::Registry& r);

}  // namespace game
