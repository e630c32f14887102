#include "platform/headless/headless_app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/clip_library.h"
#include "engine/read_file.h"
#include "platform/drawing.h"
#include "platform/driver/driver.h"
#include "platform/frame_stats.h"
#include "platform/run.h"
#include "platform/trace_output.h"

namespace headless {
namespace {

using driver::Command;
using driver::Driver;
using driver::EXIT_CONTENT;
using driver::EXIT_DONE;
using driver::EXIT_USAGE;
using driver::parseLine;
using driver::RecordingSink;

namespace fs = std::filesystem;

// Sounds are not heard here; they only last as long as their clips.
class SilentAudio : public engine::AudioDevice {
 public:
  explicit SilentAudio(const std::string& content) : clips_(content + "/sounds") {}
  float clipSeconds(std::string_view clip) override { return clips_.seconds(clip); }
  std::string clipError(std::string_view clip) override {
    std::string e;
    clips_.recipe(clip, &e);
    return e;
  }
  void play(const engine::GameObject&) override {}
  void stop(const engine::GameObject&) override {}

 private:
  engine::ClipLibrary clips_;
};

// Screenshots come out at --size when it is given, else at the 1280x720 the art is drawn for. The drawing is
// loaded at the first one, so a run that takes none never loads SDL.
platform::Screenshot shooter(const platform::Options& o) {
  const int width = o.windowW > 0 ? o.windowW : 1280, height = o.windowH > 0 ? o.windowH : 720;
  auto camera = std::make_shared<platform::Screenshot>();
  return [camera, content = o.contentDir, width, height](engine::World& w, const std::string& file,
                                                         std::string& error) {
    if (!*camera) {
      const platform::Drawing* d = platform::drawing(error);
      if (!d) return false;
      *camera = d->camera(content, width, height);
    }
    return (*camera)(w, file, error);
  };
}

// Gestures the bot makes in each scene it visits, in visit order: where a task's middle and end fall.
using TouchPlan = std::vector<int>;

bool isGesture(const Command& c) {
  return c.verb == "tap" || c.verb == "press" || c.verb == "drag" || c.verb == "back";
}

// A whole script file, checked before it runs so that a typo on its last line costs no run.
bool readScript(const std::string& file, std::vector<Command>& commands, const std::string& who,
                const engine::ScriptCommands& extra) {
  std::string error;
  auto text = engine::readFile(file, driver::MAX_SCRIPT_BYTES, error);
  if (!text) {
    std::cerr << who << "the script " << error << '\n';
    return false;
  }
  std::istringstream in(*text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    auto c = parseLine(line, ++n, error, &extra);
    if (!error.empty()) {
      std::cerr << who << error << '\n';
      return false;
    }
    if (c) commands.push_back(std::move(*c));
  }
  return true;
}

// Runs commands from `in` (live) or `commands`. With `shots`, a PNG of every scene a second in (or just
// before its first touch); with a `plan` too, one in the middle of each task and one just before its last
// touch. `survey` collects the plan instead.
int runScript(const platform::Options& o, const platform::Game& game, std::istream* in,
              const std::vector<Command>& commands, std::ostream* traceOut, const std::string& dataDir,
              const std::string& shots, const std::string& label, const TouchPlan* plan = nullptr,
              TouchPlan* survey = nullptr) {
  const std::string who = label.empty() ? "" : label + ": ";
  RecordingSink sink(traceOut);
  SilentAudio audio(o.contentDir);
  auto run = platform::startRun(game, o, dataDir, &sink, &audio);
  if (!run) return EXIT_CONTENT;
  // --stats: the first frame's stamp, and a line for each scene visit once the run ends.
  auto stats = o.stats ? std::make_unique<platform::FrameStats>() : nullptr;
  struct PrintAtEnd {
    platform::FrameStats* stats;
    ~PrintAtEnd() {
      if (stats) stats->print(stderr);
    }
  } printAtEnd{stats.get()};
  if (stats) stats->frameBegins();
  Driver::Screenshot shot = shooter(o);
  Driver d(*run->world, sink, shot, &game.commands);
  d.closeAds = o.autoplay;
  int lastScene = -1, visit = -1;
  int sceneFrames = 0, shotNo = 0, gestures = 0;
  bool shotThisScene = false;
  auto shoot = [&](engine::World& w, const char* stage) {
    char name[256];
    std::snprintf(name, sizeof name, "%s/%s-%02d-%02d-%s%s.png", shots.c_str(), label.c_str(), ++shotNo,
                  w.scenes().index(), w.scenes().name().c_str(), stage);
    std::string error;
    if (!shot(w, name, error)) std::cerr << who << error << '\n';
  };
  d.afterFrame = [&](engine::World& w) {
    if (stats) stats->frameEnds(w.scenes().index(), w.scenes().name()), platform::stampFirstFrame();
    if (w.scenes().index() != lastScene) {
      lastScene = w.scenes().index(), sceneFrames = 0, shotThisScene = false, gestures = 0, ++visit;
      if (survey) survey->push_back(0);
    }
    // The shot is of the scene, not of an ad over it.
    if (w.covered()) return;
    // A second into each scene, once its opening tweens have settled.
    if (!shots.empty() && ++sceneFrames == 75 && !shotThisScene) shoot(w, ""), shotThisScene = true;
  };
  auto planned = [&]() {
    return plan && visit >= 0 && visit < static_cast<int>(plan->size()) ? (*plan)[visit] : 0;
  };
  auto execute = [&](const Command& c) {
    bool gesture = isGesture(c);
    int k = 0, n = 0;
    if (gesture) {
      k = ++gestures, n = planned();
      if (survey && !survey->empty()) ++survey->back();
      if (!shots.empty()) {
        // A scene the bot leaves sooner is shot just before its first touch.
        if (!shotThisScene) shoot(*run->world, ""), shotThisScene = true;
        if (n >= 2 && k == n) shoot(*run->world, "-end");
      }
    }
    std::string msg;
    int rc = d.run(c, msg);
    if (rc) std::cerr << who << msg << '\n';
    sink.flush();
    if (!rc && gesture && !shots.empty() && n >= 2 && k == (n + 1) / 2 && k < n) shoot(*run->world, "-mid");
    return rc;
  };
  if (in) {
    std::string line, error;
    int n = 0;
    while (std::getline(*in, line)) {
      auto c = parseLine(line, ++n, error, &game.commands);
      if (!c) {
        if (!error.empty()) {
          std::cerr << error << '\n';
          return EXIT_USAGE;
        }
        continue;
      }
      if (int rc = execute(*c)) return rc;
      if (run->world->device().flags().quitRequested) break;
    }
  } else {
    for (size_t i = 0; i < commands.size(); ++i) {
      if (int rc = execute(commands[i])) return rc;
      if (!run->world->device().flags().quitRequested) continue;
      // What a script still says after the game quit cannot happen, so its checks cannot pass either.
      if (i + 1 < commands.size()) {
        std::cerr << who << "line " << commands[i + 1].line << ": the game quit at line " << commands[i].line
                  << "; the script goes on after it\n";
        return EXIT_USAGE;
      }
      break;
    }
  }
  if (const std::string& e = run->world->log().firstContentError(); !e.empty()) {
    std::cerr << who << e << '\n';
    return EXIT_CONTENT;
  }
  // A run whose saves did not all reach the disk did not do what it says.
  if (std::string why; !run->finish(why)) {
    std::cerr << who << why << '\n';
    return EXIT_CONTENT;
  }
  return EXIT_DONE;
}

// The run itself, its trace going to `traceOut` (none when null).
int runTracedTo(const platform::Options& o, const platform::Game& game, std::ostream* traceOut) {
  if (o.autoplay) {
    fs::path dir = fs::path(o.contentDir) / "playbooks";
    std::vector<fs::path> books;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".txt") books.push_back(e.path());
    std::sort(books.begin(), books.end());
    if (books.empty()) {
      std::cerr << "coolfix: no playbooks in " << dir << '\n';
      return EXIT_CONTENT;
    }
    if (!o.shotsDir.empty()) fs::create_directories(o.shotsDir, ec);
    for (const auto& b : books) {
      std::string label = b.stem().string();
      std::vector<Command> commands;
      if (!readScript(b.string(), commands, label + ": ", game.commands)) return EXIT_CONTENT;
      // Every playbook starts from a fresh install of its own.
      std::string data = (fs::path(o.dataDir) / ("autoplay-" + label)).string();
      fs::remove_all(data, ec);
      int rc = EXIT_DONE;
      if (o.shotsDir.empty()) {
        rc = runScript(o, game, nullptr, commands, traceOut, data, "", label);
      } else {
        // A silent first run finds how many touches each task takes, so the second can shoot its middle and
        // end.
        TouchPlan plan;
        rc = runScript(o, game, nullptr, commands, nullptr, data, "", label, nullptr, &plan);
        fs::remove_all(data, ec);
        if (rc == EXIT_DONE)
          rc = runScript(o, game, nullptr, commands, traceOut, data, o.shotsDir, label, &plan);
      }
      std::cout << "playbook " << label << ": " << (rc == 0 ? "played" : "FAILED") << std::endl;
      if (rc) return rc;
    }
    return EXIT_DONE;
  }
  if (o.script.empty()) {
    std::cerr << "coolfix: --headless needs --script FILE|- or --autoplay\n";
    return EXIT_USAGE;
  }
  if (o.script == "-") return runScript(o, game, &std::cin, {}, traceOut, o.dataDir, "", "");
  std::vector<Command> commands;
  if (!readScript(o.script, commands, "coolfix: ", game.commands)) return EXIT_USAGE;
  return runScript(o, game, nullptr, commands, traceOut, o.dataDir, o.shotsDir, "");
}

}  // namespace

int runHeadless(const platform::Options& o, const platform::Game& game) {
  if (!platform::outputSizeFits(o.windowW, o.windowH)) {
    std::cerr << "coolfix: the screenshot size " << o.windowW << 'x' << o.windowH << " is past "
              << platform::MAX_OUTPUT_SIDE << 'x' << platform::MAX_OUTPUT_SIDE << " or under "
              << platform::MIN_OUTPUT_W << 'x' << platform::MIN_OUTPUT_H << '\n';
    return EXIT_USAGE;
  }
  platform::TraceOutput trace;
  if (!trace.open(o.trace)) return EXIT_CONTENT;
  const int rc = runTracedTo(o, game, trace.stream());
  // A trace cut short by a full disk is no record of the run: say so rather than report it done.
  if (!trace.flushed()) return rc == EXIT_DONE ? EXIT_CONTENT : rc;
  return rc;
}

}  // namespace headless
