// State that outlives a scene: the game manager, the lock-key names and the ads-off key.
#pragma once

#include <string_view>

#include "engine/behaviour.h"
#include "engine/world.h"

namespace game {

// One per process (one per World here), made on first use; scene loads do not touch it.
struct GameManager {
  int SelectionJ = 0;
  bool Fridge1 = false, Fridge2 = false, Fridge3 = false;
  bool Fridge11 = false, Fridge22 = false;
  bool d1 = false;
  int Counter = 0;
  int No = 0;
  bool bool_Ad = false;
  int activeReward = 0;

  static GameManager& Instance(engine::World& w) { return w.service<GameManager>(); }
};

// The ad facade's once-per-process flag.
struct GameConstants {
  bool firstTimeCheck = false;
  static GameConstants& Instance(engine::World& w) { return w.service<GameConstants>(); }
};

// Lock key names; each is its own text.
class AppConstants1 : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(AppConstants1)
  static constexpr std::string_view Level1Lock = "Level1Lock", Level2Lock = "Level2Lock",
                                    Level3Lock = "Level3Lock", Level4Lock = "Level4Lock",
                                    Level5Lock = "Level5Lock", Level6Lock = "Level6Lock",
                                    Level7Lock = "Level7Lock", Level8Lock = "Level8Lock",
                                    Level9Lock = "Level9Lock", Level10Lock = "Level10Lock";
};

struct PlayerPrefManager {
  static constexpr std::string_view RemoveAds = "RemoveAds";
  // Ads are on while "RemoveAds" reads 0 (never written counts as 0).
  static bool GetAdsStatus(engine::World& w) { return w.device().getInt(RemoveAds) == 0; }
  static void SetAdsStatus(engine::World& w, int value) { w.device().setInt(RemoveAds, value); }
};

}  // namespace game
