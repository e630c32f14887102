#include "platform/headless/headless_app.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "engine/clip_library.h"
#include "platform/run.h"
#include "platform/headless/driver.h"
#include "platform/sdl/offscreen.h"

namespace headless {
namespace {

namespace fs = std::filesystem;

// Sounds are not heard here; they only last as long as their clips.
class SilentAudio : public engine::AudioDevice {
 public:
  explicit SilentAudio(const std::string& content) : clips_(content + "/sounds") {}
  float clipSeconds(std::string_view clip) override { return clips_.seconds(clip); }
  void play(const engine::GameObject&) override {}
  void stop(const engine::GameObject&) override {}

 private:
  engine::ClipLibrary clips_;
};

// Screenshots come out at --size when it is given, else at the 1280x720 the art is drawn for.
Driver::Screenshot shooter(const platform::Options& o) {
  std::string content = o.contentDir;
  int width = o.windowW > 0 ? o.windowW : 1280, height = o.windowH > 0 ? o.windowH : 720;
  return [content, width, height](engine::World& w, const std::string& file) {
    std::error_code ec;
    if (fs::path(file).has_parent_path()) fs::create_directories(fs::path(file).parent_path(), ec);
    return sdlfront::renderToPng(w, content, file, width, height);
  };
}

int runScript(const platform::Options& o, std::istream& in, bool live, std::ostream* traceOut,
              const std::string& dataDir, const std::string& shots, const std::string& label) {
  const std::string who = label.empty() ? "" : label + ": ";
  std::vector<Command> commands;
  std::string line, error;
  int n = 0;
  // A file is checked whole before it runs, so a typo on its last line costs no run.
  if (!live) {
    while (std::getline(in, line)) {
      auto c = parseLine(line, ++n, error);
      if (!error.empty()) {
        std::cerr << who << error << '\n';
        return EXIT_USAGE;
      }
      if (c) commands.push_back(std::move(*c));
    }
  }
  RecordingSink sink(traceOut);
  SilentAudio audio(o.contentDir);
  auto run = platform::startRun(o, dataDir, &sink, &audio);
  if (!run) return EXIT_CONTENT;
  Driver d(*run->world, sink, shooter(o));
  int lastScene = -1;
  int sceneFrames = 0, shotNo = 0;
  bool shotThisScene = false;
  auto shoot = [&](engine::World& w) {
    char name[256];
    std::snprintf(name, sizeof name, "%s/%s-%02d-%02d-%s.png", shots.c_str(), label.c_str(), ++shotNo, w.sceneIndex(),
                  w.sceneName().c_str());
    shooter(o)(w, name);
    shotThisScene = true;
  };
  if (!shots.empty()) {
    d.afterFrame = [&](engine::World& w) {
      if (w.sceneIndex() != lastScene) lastScene = w.sceneIndex(), sceneFrames = 0, shotThisScene = false;
      // A second into each scene, once its opening tweens have settled.
      if (++sceneFrames == 75 && !shotThisScene) shoot(w);
    };
  }
  // A scene the bot leaves sooner is shot just before its first touch.
  auto beforeTouch = [&](const Command& c) {
    if (shots.empty() || shotThisScene) return;
    if (c.verb == "tap" || c.verb == "press" || c.verb == "drag" || c.verb == "back") shoot(*run->world);
  };
  auto execute = [&](const Command& c) {
    beforeTouch(c);
    std::string msg;
    int rc = d.run(c, msg);
    if (rc) std::cerr << who << msg << '\n';
    sink.flush();
    return rc;
  };
  if (live) {
    while (std::getline(in, line)) {
      auto c = parseLine(line, ++n, error);
      if (!c) {
        if (!error.empty()) {
          std::cerr << error << '\n';
          return EXIT_USAGE;
        }
        continue;
      }
      if (int rc = execute(*c)) return rc;
      if (run->world->flags().quitRequested) break;
    }
    return EXIT_DONE;
  }
  for (const auto& c : commands) {
    if (int rc = execute(c)) return rc;
    if (run->world->flags().quitRequested) break;
  }
  return EXIT_DONE;
}

}  // namespace

int runHeadless(const platform::Options& o) {
  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (o.trace == "-") {
    traceOut = &std::cout;
  } else if (!o.trace.empty()) {
    traceFile.open(o.trace);
    if (!traceFile) {
      std::cerr << "coolfix: cannot write the trace to " << o.trace << '\n';
      return EXIT_USAGE;
    }
    traceOut = &traceFile;
  }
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
      std::ifstream in(b);
      std::string label = b.stem().string();
      // Every playbook starts from a fresh install of its own.
      std::string data = (fs::path(o.dataDir) / ("autoplay-" + label)).string();
      fs::remove_all(data, ec);
      int rc = runScript(o, in, false, traceOut, data, o.shotsDir, label);
      std::cout << "playbook " << label << ": " << (rc == 0 ? "played" : "FAILED") << std::endl;
      if (rc) return rc;
    }
    return EXIT_DONE;
  }
  if (o.script.empty()) {
    std::cerr << "coolfix: --headless needs --script FILE|- or --autoplay\n";
    return EXIT_USAGE;
  }
  if (o.script == "-") return runScript(o, std::cin, true, traceOut, o.dataDir, "", "");
  std::ifstream in(o.script);
  if (!in) {
    std::cerr << "coolfix: cannot read the script " << o.script << '\n';
    return EXIT_USAGE;
  }
  return runScript(o, in, false, traceOut, o.dataDir, o.shotsDir, "");
}

}  // namespace headless
