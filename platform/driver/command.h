// One line of a driver script: its verb and words, read and checked before the script starts to run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/script_commands.h"

namespace driver {

enum ExitCode { EXIT_DONE = 0, EXIT_EXPECT = 1, EXIT_USAGE = 2, EXIT_CONTENT = 3 };

// A script is read whole as a regular file up to this size, in the window as headless.
constexpr size_t MAX_SCRIPT_BYTES = 16u << 20;

struct Command {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

// Splits one script line into a command; nullopt for a blank or comment line. Sets error on bad syntax.
// `extra`: the commands the program adds to the driver's own.
std::optional<Command> parseLine(const std::string& text, int line, std::string& error,
                                 const engine::ScriptCommands* extra = nullptr);

// Validates the arguments of a command without running it (so a file's syntax errors stop it before it
// starts).
bool checkCommand(const Command& c, std::string& error, const engine::ScriptCommands* extra = nullptr);

}  // namespace driver
