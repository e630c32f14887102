// The headless driver: runs the game at a fixed 1/60 s step from a script of commands and expectations.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/world.h"

namespace headless {

enum ExitCode { EXIT_DONE = 0, EXIT_EXPECT = 1, EXIT_USAGE = 2, EXIT_CONTENT = 3 };

struct Command {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;
};

// Splits one script line into a command; nullopt for a blank or comment line. Sets error on bad syntax.
std::optional<Command> parseLine(const std::string& text, int line, std::string& error);

// Records what the run has seen (analytics events, log lines, ad steps), in order, and forwards every line to
// the real sink.
class RecordingSink : public engine::TraceSink {
 public:
  enum Kind { Event, Log, Ad };
  explicit RecordingSink(std::ostream* out) : out_(out) {}
  void line(std::string_view json) override;
  bool sawEvent(const std::string& name) const { return saw(Event, name); }
  bool saw(Kind kind, const std::string& key) const;
  // The first such line at or after `from`, as its position plus one; 0 when there is none.
  size_t find(Kind kind, const std::string& key, size_t from) const;
  void flush();

 private:
  // Lines are read for their keys only once a script asks; most runs never do.
  void readNewLines() const;

  std::ostream* out_;
  std::vector<std::pair<Kind, std::string>> lines_;
  mutable size_t read_ = 0;
  mutable std::set<std::string> seen_[3];
  mutable std::vector<std::pair<Kind, std::string>> order_;
};

class Driver {
 public:
  // False when it could not be made; `error` then says why.
  using Screenshot = std::function<bool(engine::World&, const std::string& file, std::string& error)>;
  Driver(engine::World& w, RecordingSink& sink, Screenshot shot)
      : w_(w), sink_(sink), shot_(std::move(shot)) {}
  // Runs one command; returns EXIT_DONE to go on, or the exit code to stop with. `message` says why.
  // A content error logged at any point of the run stops it with EXIT_CONTENT.
  int run(const Command& c, std::string& message);
  void step(int frames = 1);
  // Called after every frame (the autoplay takes its screenshots here).
  std::function<void(engine::World&)> afterFrame;
  // The bot plays as a player would: it closes each ad once it can and answers the consent form; the frames
  // it spends on them are not the script's, so a playbook's waits keep their meaning.
  bool closeAds = false;

 private:
  int runCommand(const Command& c, std::string& message);
  int expect(const Command& c, std::string& message);
  int adsCommand(const Command& c, std::string& message);
  void frameOnce();
  void playAds();
  bool playingAds_ = false;
  size_t cursor_ = 0;  // where `expect then` looks from
  bool pointAt(const std::string& name, engine::Vec2& screen, std::string& message);
  void printObject(const engine::GameObject& o);
  engine::World& w_;
  RecordingSink& sink_;
  Screenshot shot_;
};

// Validates the arguments of a command without running it (so a file's syntax errors stop it before it
// starts).
bool checkCommand(const Command& c, std::string& error);

}  // namespace headless
