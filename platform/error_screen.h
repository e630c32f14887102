// The screen a player sees when the game's own files turn out broken: what is wrong, in words, instead of a
// stall.
#pragma once

#include <string>

#include "engine/world.h"

namespace platform {

// Replaces the scene with one that says the game cannot go on and why.
void showErrorScreen(engine::World& w, const std::string& error);

}  // namespace platform
