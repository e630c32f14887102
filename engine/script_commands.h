// Driver script commands that a layer above the engine brings (the ads' `ads ...`), and what the bot taps as
// a player would: the program fills one, the headless driver reads it, and neither knows the other.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class ScriptCommands {
 public:
  using Args = std::vector<std::string>;
  // Empty when the arguments will do, else what is wrong with them; run before the script starts.
  using Check = std::function<std::string(const Args&)>;
  // Empty when done, else why it could not be.
  using Run = std::function<std::string(World&, const Args&)>;
  struct Command {
    std::string verb;
    Check check;
    Run run;
  };

  void add(std::string verb, Check check, Run run) {
    commands_.push_back({std::move(verb), std::move(check), std::move(run)});
  }
  const Command* find(std::string_view verb) const {
    for (const Command& c : commands_)
      if (c.verb == verb) return &c;
    return nullptr;
  }

  // While a full-screen view covers the game, the bot taps this once it can be tapped; a prompt in the way (a
  // form) it answers by tapping `answerPrompt`.
  std::string closeCover, answerPrompt;

 private:
  std::vector<Command> commands_;
};

}  // namespace engine
