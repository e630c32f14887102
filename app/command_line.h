// The program's command line read into the options both front ends take.
#pragma once

#include <string>

#include "platform/options.h"

namespace app {

extern const char* const USAGE;

// False, with `error` saying what is wrong, for a command line the program cannot run; --help prints USAGE
// and exits.
bool parseCommandLine(int argc, char** argv, platform::Options& o, std::string& error);

}  // namespace app
