// The soak: many bot rounds with a restless player's random taps, drags, back presses, trips to the
// background and network changes mixed in, reporting a hang, broken content or a scene with no way forward.
#pragma once

#include "platform/game.h"
#include "platform/options.h"

namespace headless {

// Plays `rounds` rounds (the playbooks in turn, each from a fresh data dir); exit 0 when none had a problem.
int runSoak(const platform::Options& o, const platform::Game& game, int rounds);

}  // namespace headless
