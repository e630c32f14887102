#include "platform/headless/soak.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/read_file.h"
#include "engine/services.h"
#include "engine/threads.h"
#include "platform/driver/driver.h"
#include "platform/run.h"

namespace headless {
namespace {

using driver::Command;
using driver::Driver;
using driver::EXIT_CONTENT;
using driver::EXIT_DONE;
using driver::parseLine;
using driver::RecordingSink;

namespace fs = std::filesystem;

// A scene with nothing to touch for this long, other than while a scene loads, is a dead end.
constexpr double STUCK_SECONDS = 30;
// A single command taking this long in real time means the game hangs.
constexpr auto HANG = std::chrono::seconds(30);

class NoSound : public engine::AudioDevice {
 public:
  float clipSeconds(std::string_view) override { return 0.5f; }
  void play(const engine::GameObject&) override {}
  void stop(const engine::GameObject&) override {}
};

// Ends the process when one command runs past HANG: a hung game never returns to say so itself.
class Watchdog {
 public:
  // A build with no threads has no one to watch: a hang there is seen by whoever waits for the run.
  Watchdog() {
    if constexpr (engine::HAS_THREADS) thread_ = std::thread([this] { watch(); });
  }
  ~Watchdog() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void begin(std::string what) {
    std::lock_guard lock(m_);
    what_ = std::move(what);
    since_ = std::chrono::steady_clock::now();
    busy_ = true;
    cv_.notify_all();
  }
  void end() {
    std::lock_guard lock(m_);
    busy_ = false;
  }

 private:
  // Wakes on a notify or about once a second, and the wait releases m_ so that begin() and end()
  // can get in. A hang is thus reported roughly 30 to 31 s after begin().
  void watch() {
    std::unique_lock lock(m_);
    while (!done_) {
      cv_.wait_for(lock, std::chrono::seconds(1));
      if (busy_ && std::chrono::steady_clock::now() - since_ > HANG) {
        std::cout << "soak: PROBLEM: hang: " << what_ << " has run for over " << HANG.count() << " s"
                  << std::endl;
        // Skips destructors, since the stuck main thread cannot be unwound; the std::endl above
        // has already flushed the report.
        std::_Exit(EXIT_CONTENT);
      }
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::string what_;
  std::chrono::steady_clock::time_point since_;
  bool busy_ = false, done_ = false;
  // Declared last so that the mutex and flags exist before the thread starts to use them.
  std::thread thread_;
};

// An enabled collider counts only with an enabled button or at least one behaviour, so an object
// whose button is disabled still counts if it has a behaviour.
bool touchable(engine::World& w, const engine::GameObject& o) {
  if (!w.objects().activeInHierarchy(o)) return false;
  if (o.uiButton && o.uiButton->interactable) return true;
  return o.collider && o.collider->enabled && ((o.button && o.button->enabled) || !o.behaviours.empty());
}

std::string quoted(const std::string& name) {
  return "\"" + name + "\"";
}

class Soaker {
 public:
  Soaker(Driver& d, engine::World& w, std::mt19937& rng, Watchdog& dog)
      : d_(d), w_(w), rng_(rng), dog_(dog) {}

  // Runs a command as the bot or the monkey; a target that is not there is no finding. False on a finding.
  bool run(const Command& c) {
    std::string msg;
    dog_.begin(c.verb + " on line " + std::to_string(c.line) + " in scene " + w_.scenes().name());
    int rc = d_.run(c, msg);
    dog_.end();
    // Only a content error is a finding here; other failure codes go on to the check for a way
    // forward.
    if (rc == EXIT_CONTENT) return report(msg);
    return checkWayForward();
  }

  // One random thing a restless player does: a tap, a drag, the back key, a trip to the background, the
  // network.
  bool monkey() {
    // Gathered afresh on each call, and read only to copy a name before the command runs, as a
    // command may change the objects.
    std::vector<const engine::GameObject*> targets;
    w_.objects().forEach([&](engine::GameObject& o) {
      if (touchable(w_, o)) targets.push_back(&o);
    });
    // With targets, 0-44 taps and 45-74 drags. Without any, those rolls fall through to the back
    // key, so a roll of 10 presses back.
    int roll = std::uniform_int_distribution<int>(0, 99)(rng_);
    Command c;
    if (roll < 45 && !targets.empty()) {
      c.verb = "tap";
      c.args = {quoted(pick(targets)->name)};
    } else if (roll < 75 && !targets.empty()) {
      c.verb = "drag";
      c.args = {quoted(pick(targets)->name), number(-5, 5), number(-2.8f, 2.8f), number(0.1f, 0.8f)};
    } else if (roll < 79) {
      c.verb = "back";
    } else if (roll < 88) {
      // Pause, wait and resume go through run() separately, so each is timed and checked, and a
      // finding in one skips the rest.
      c.verb = "pause";
      if (!run(c)) return false;
      c.args = {number(0.1f, 2)};
      c.verb = "wait";
      if (!run(c)) return false;
      c.args.clear();
      c.verb = "resume";
    } else if (roll < 94) {
      c.verb = "net";
      c.args = {roll % 2 ? "on" : "off"};
    } else {
      c.verb = "wait";
      c.args = {number(0.1f, 3)};
    }
    return run(c);
  }

  const std::string& finding() const { return finding_; }

 private:
  // The list must not be empty, or size() - 1 would wrap round; monkey() checks this first.
  const engine::GameObject* pick(const std::vector<const engine::GameObject*>& v) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)];
  }
  std::string number(float lo, float hi) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::uniform_real_distribution<float>(lo, hi)(rng_));
    return buf;
  }
  bool report(const std::string& what) {
    finding_ = what + " (scene " + std::to_string(w_.scenes().index()) + " " + w_.scenes().name() +
               ", frame " + std::to_string(w_.clock().frame) + ")";
    return false;
  }
  // Anything touchable or a change of scene restarts the count, which is in game time. If that
  // last happened at 100 s, a check at 131 s with nothing to touch reports a finding.
  bool checkWayForward() {
    bool any = false;
    w_.objects().forEach([&](engine::GameObject& o) { any = any || touchable(w_, o); });
    if (any || w_.scenes().index() != stuckScene_) {
      stuckScene_ = w_.scenes().index();
      stuckSince_ = w_.clock().gameTime;
      return true;
    }
    if (w_.clock().gameTime - stuckSince_ > STUCK_SECONDS)
      return report("no way forward: nothing to touch for " + std::to_string(int(STUCK_SECONDS)) + " s");
    return true;
  }

  Driver& d_;
  engine::World& w_;
  std::mt19937& rng_;
  Watchdog& dog_;
  std::string finding_;
  int stuckScene_ = -1;
  double stuckSince_ = 0;
};

std::vector<Command> readPlaybook(const fs::path& file, const engine::ScriptCommands& extra) {
  std::vector<Command> out;
  std::string err;
  auto text = engine::readFile(file.string(), 16u << 20, err);
  if (!text) return out;
  std::istringstream in(*text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n)
    if (auto c = parseLine(line, n, err, &extra); c && c->verb != "expect" && c->verb != "screenshot")
      out.push_back(*c);
  return out;
}

}  // namespace

int runSoak(const platform::Options& o, const platform::Game& game, int rounds) {
  std::vector<fs::path> books;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(o.contentDir) / "playbooks", ec))
    if (e.path().extension() == ".txt") books.push_back(e.path());
  std::sort(books.begin(), books.end());
  if (books.empty()) {
    std::cerr << "coolfix: no playbooks in " << o.contentDir << "/playbooks to soak with\n";
    return EXIT_CONTENT;
  }
  std::mt19937 rng(o.seed);
  Watchdog dog;
  int problems = 0;
  for (int round = 1; round <= rounds; ++round) {
    const fs::path& book = books[static_cast<size_t>(round - 1) % books.size()];
    std::string data = (fs::path(o.dataDir) / ("soak-" + std::to_string(round))).string();
    fs::remove_all(data, ec);
    NoSound sound;
    RecordingSink sink(nullptr);
    std::unique_ptr<platform::Run> run;
    std::unique_ptr<Driver> d;
    std::unique_ptr<Soaker> soak;
    double played = 0;
    // The player quitting starts the game again on the same saves, as a player coming back would.
    auto start = [&] {
      if (run) played += run->world->clock().gameTime;
      soak.reset(), d.reset(), run.reset();
      run = platform::startRun(game, o, data, &sink, &sound);
      if (!run) return false;
      d = std::make_unique<Driver>(*run->world, sink, nullptr, &game.commands);
      soak = std::make_unique<Soaker>(*d, *run->world, rng, dog);
      return true;
    };
    if (!start()) return EXIT_CONTENT;
    bool ok = true;
    // The bot plays its playbook with a restless player's input mixed in, then the player goes on alone.
    for (const Command& c : readPlaybook(book, game.commands)) {
      if (std::uniform_int_distribution<int>(0, 99)(rng) < 10) ok = soak->monkey();
      if (ok) ok = soak->run(c);
      if (!ok || run->world->device().flags().quitRequested) break;
    }
    for (int i = 0; ok && i < 200; ++i) {
      if (run->world->device().flags().quitRequested && !start()) return EXIT_CONTENT;
      ok = soak->monkey();
    }
    std::string finding = ok ? "" : soak->finding();
    if (std::string why; ok && !run->finish(why)) ok = false, finding = why;
    played += run->world->clock().gameTime;
    std::cout << "soak round " << round << " (" << book.stem().string() << ", " << static_cast<long>(played)
              << " s of play): " << (ok ? "ok" : "PROBLEM: " + finding) << std::endl;
    problems += !ok;
    // The round's game closes before its saves go, so it never finds its folder gone under it.
    soak.reset(), d.reset(), run.reset();
    fs::remove_all(data, ec);
  }
  std::cout << "soak: " << rounds << " rounds, " << problems << " with a problem" << std::endl;
  return problems ? EXIT_CONTENT : EXIT_DONE;
}

}  // namespace headless
