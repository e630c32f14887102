// The windowed front end: a 16:9 letterboxed window, mouse and touch as the pointer, sound through SDL's
// audio device.
#pragma once

#include "platform/game.h"
#include "platform/options.h"

namespace sdlfront {

int runWindow(const platform::Options& opts, const platform::Game& game);

}  // namespace sdlfront
