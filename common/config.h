// The game's own settings from content/config/game.json: the package identifier and the app store's address.
#pragma once

#include <string>

#include "engine/world.h"

namespace game {

struct Config {
  std::string packageId = "com.coolfix.fridgerepair";
  std::string storeBase = "https://play.google.com";

  // A missing or bad file, or a bad entry, logs one content error line and keeps the default for what it
  // lacks.
  static Config load(engine::World& w);
};

}  // namespace game
