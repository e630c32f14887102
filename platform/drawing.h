// The window, its sound and the offscreen screenshots, reached through a table: they live in a module of
// their own with SDL and the libraries it loads, so a headless run that takes no screenshot never loads any
// of them.
#pragma once

#include <string>

#include "platform/game.h"
#include "platform/options.h"
#include "platform/screenshot.h"

namespace platform {

struct Drawing {
  int (*runWindow)(const Options& o, const Game& game);
  // A screenshot function over one offscreen camera of width x height, kept for all of a run's shots.
  Screenshot (*camera)(const std::string& contentDir, int width, int height);
};

// The drawing: linked into the program (platform/sdl/drawing_linked.cpp) or the module beside it, loaded on
// first use (platform/drawing_module.cpp); null with `why` set when it cannot be had.
const Drawing* drawing(std::string& why);

}  // namespace platform
