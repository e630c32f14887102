// A script's `expect` lines checked against the world and what the run has traced so far.
#pragma once

#include <cstddef>
#include <string>

#include "engine/world.h"
#include "platform/driver/command.h"
#include "platform/driver/recording_sink.h"

namespace driver {

// EXIT_DONE when the expectation holds, else EXIT_EXPECT with `message` saying what was seen. `cursor` is
// where the next `expect then` looks from in the trace, moved past each one that holds.
int checkExpectation(engine::World& w, const RecordingSink& sink, size_t& cursor, const Command& c,
                     std::string& message);

}  // namespace driver
