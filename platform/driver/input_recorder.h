// A session's input written as a driver script, to be replayed headless.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>

#include "platform/driver/arguments.h"

namespace driver {

// Writes the session's input as a driver script: one command per frame that had input, "frames N" between.
class InputRecorder {
 public:
  bool open(const std::string& file) {
    out_.open(file);
    if (out_)
      out_ << "# recorded by coolfix --record; replay with coolfix --headless --script " << file << "\n";
    return bool(out_);
  }
  bool on() const { return out_.is_open(); }
  void idle() { ++idle_; }
  void command(const std::string& text) {
    if (!on()) return;
    flushIdle();
    out_ << text << '\n';
  }
  // False when what was recorded did not all reach the file (a full disk).
  bool close() {
    if (!on()) return !failed_;
    flushIdle();
    out_.close();
    failed_ = !out_;
    return !failed_;
  }

 private:
  // A day idle and more is several lines: a script's `frames` takes no more than that.
  void flushIdle() {
    for (; idle_ > 0; idle_ -= std::min(idle_, MAX_FRAMES))
      out_ << "frames " << std::min(idle_, MAX_FRAMES) << '\n';
  }
  std::ofstream out_;
  int64_t idle_ = 0;
  bool failed_ = false;
};

}  // namespace driver
