// The program's wiring: every layer's script types, the services of a run, and what the front ends are
// handed.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/registry.h"
#include "engine/world.h"
#include "platform/game.h"
#include "platform/options.h"

namespace app {

// Every script type the scene files may name.
void registerTypes(engine::Registry& r);

// Connects the services a run needs to the world: the analytics client with its durable queue and uploader,
// and the simulated ad networks, answering as `o.ads` says (none when empty). `o.collector`, when set, is the
// analytics collector's address in place of content/config's ("" keeps events on this device).
std::unique_ptr<platform::Session> startSession(engine::World& w, const std::filesystem::path& dataDir,
                                                const platform::Options& o = {});

// The game as a front end is handed it; one for the whole process.
const platform::Game& game();

}  // namespace app
