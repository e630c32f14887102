// The headless front end: fixed 1/60 s step, script driver, trace, offscreen screenshots, autoplay.
#pragma once

#include "platform/game.h"
#include "platform/options.h"

namespace headless {

int runHeadless(const platform::Options& opts, const platform::Game& game);

}  // namespace headless
