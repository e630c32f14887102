// The build indices of the scene table (content/scenes/scenes.json), by the scene each opens.
#pragma once

#include <array>

namespace game::scene {

constexpr int SPLASH = 0, SELECTION = 1, LOADING = 2, POWER_CHECK = 3;
inline constexpr std::array EMPTYING{4, 5, 6};  // fridge 1, 2, 3
constexpr int EXTERIOR_CLEANING = 7;
inline constexpr std::array INTERIOR_CLEANING{8, 9, 10};  // fridge 1, 2, 3
constexpr int REPAIR = 11, DECORATION = 12, FINAL = 13, MAIN_MENU = 14;

}  // namespace game::scene
