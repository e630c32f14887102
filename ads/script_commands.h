// The ads' driver script commands: `ads PROFILE`, `ads FORMAT TIER OUTCOME [LATENCY]`, `ads consent ...`,
// `ads analytics ...` set how the simulated networks answer from then on; and the buttons the bot taps to
// close an ad and answer the consent form.
#pragma once

#include "engine/script_commands.h"

namespace game {

void addAdScriptCommands(engine::ScriptCommands& commands);

}  // namespace game
