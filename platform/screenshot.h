// A screenshot of a world's frame, as a front end takes it for the driver's `screenshot` command.
#pragma once

#include <functional>
#include <string>

#include "engine/world.h"

namespace platform {

// False when it could not be made; `error` then says why.
using Screenshot = std::function<bool(engine::World&, const std::string& file, std::string& error)>;

}  // namespace platform
