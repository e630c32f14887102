// The script driver: runs the game at a fixed 1/60 s step from a script of commands and expectations.
#pragma once

#include <functional>
#include <string>

#include "engine/script_commands.h"
#include "engine/world.h"
#include "platform/driver/command.h"
#include "platform/driver/recording_sink.h"
#include "platform/screenshot.h"

namespace driver {

class Driver {
 public:
  using Screenshot = platform::Screenshot;
  // `commands`: what the program adds to the driver's own commands, and what the bot taps; may be null.
  Driver(engine::World& w, RecordingSink& sink, Screenshot shot,
         const engine::ScriptCommands* commands = nullptr)
      : w_(w), sink_(sink), shot_(std::move(shot)), commands_(commands) {}
  // Runs one command; returns EXIT_DONE to go on, or the exit code to stop with. `message` says why.
  // A content error logged at any point of the run stops it with EXIT_CONTENT.
  int run(const Command& c, std::string& message);
  void step(int frames = 1);
  // Called before and after every frame (the autoplay takes its screenshots after).
  std::function<void(engine::World&)> beforeFrame, afterFrame;
  // Where the script's presses, moves and releases go when set: a front end plays them through its own input
  // (the page's touch events) instead of the driver writing them into the world's input.
  enum class Pointer { Down, Move, Up };
  std::function<void(Pointer, engine::Vec2 screen)> pointerVia;
  // The bot plays as a player would: it closes each ad once it can and answers the consent form; the frames
  // it spends on them are not the script's, so a playbook's waits keep their meaning.
  bool closeAds = false;

 private:
  int runCommand(const Command& c, std::string& message);
  void frameOnce();
  void pointer(Pointer action, engine::Vec2 screen);
  // Moves the pointer from `from` to `to` in even steps, one a frame; returns where it ends.
  engine::Vec2 glide(engine::Vec2 from, engine::Vec2 to, int frames);
  void playAds();
  bool pointAt(const std::string& name, engine::Vec2& screen, std::string& message);
  void printObject(const engine::GameObject& o);

  bool playingAds_ = false;
  size_t cursor_ = 0;  // where `expect then` looks from
  engine::World& w_;
  RecordingSink& sink_;
  Screenshot shot_;
  const engine::ScriptCommands* commands_;
};

}  // namespace driver
