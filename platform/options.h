// Command-line options of the coolfix program, shared by both front ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct Options {
  bool headless = false;
  bool stats =
      false;  // FIRST_FRAME once the first frame is out; at exit, frames, CPU and memory of each scene
  std::string script;  // "-" reads commands from standard input, one at a time
  bool autoplay = false;
  int soakRounds = 0;  // --soak: that many bot rounds with random input mixed in
  std::string trace;   // "-" is standard output
  std::string dataDir;
  std::string contentDir;
  std::string shotsDir;   // autoplay: a screenshot of every scene goes here
  std::string record;     // window: the session's input written as a driver script
  bool touch = false;     // window --script: its presses, moves and releases played as touches of the window
  std::string reportDir;  // --report: write the analytics funnel there and stop
  std::string ads;        // the simulated networks: fill, none or fail; empty takes the front end's default
  uint32_t seed = 1;
  std::optional<std::string> collector;  // --collector: in place of content/config's; "" is none
  int windowW = 0, windowH = 0;  // --size WxH: the window's first size; headless, the screenshots' size
};

// The sizes --size takes. Past 8192 a side one full-screen picture is hundreds of megabytes, and no screen
// is that large.
constexpr int MIN_OUTPUT_W = 160, MIN_OUTPUT_H = 90, MAX_OUTPUT_SIDE = 8192;
// Whether w x h is a size the window and the screenshots may have; 0 x 0 takes the default.
inline bool outputSizeFits(int w, int h) {
  return (w == 0 && h == 0) ||
         (w >= MIN_OUTPUT_W && h >= MIN_OUTPUT_H && w <= MAX_OUTPUT_SIDE && h <= MAX_OUTPUT_SIDE);
}

// The platform's per-user folder for saves and the event log.
std::string defaultDataDir();

}  // namespace platform
