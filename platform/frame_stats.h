// What --stats reports: the first present's wall-clock stamp, and for each scene visit its frames, the main
// thread's CPU a frame (median and max), the slowest frame's wall time and the peak resident memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Prints "FIRST_FRAME <CLOCK_REALTIME ns>" on stdout, once a process: call it once the first frame is out.
void stampFirstFrame();

// Resident memory of this process now, in bytes (0 when it cannot be read).
uint64_t residentBytes();

class FrameStats {
 public:
  FrameStats();
  ~FrameStats();
  FrameStats(const FrameStats&) = delete;
  FrameStats& operator=(const FrameStats&) = delete;
  // Where a frame's work starts; without it a frame counts from the end of the one before.
  void frameBegins();
  // A frame is out, showing scene `index`; a new index (or name) starts a new visit.
  void frameEnds(int index, const std::string& name);
  // One "stats:" line per visit, in the order visited.
  void print(std::FILE* out) const;

  struct Visit {
    int index = -1;
    std::string name;
    std::vector<float> cpuMs;  // the main thread's CPU of each frame
    double wallMaxMs = 0;
    uint64_t peakBytes = 0;
  };
  const std::vector<Visit>& visits() const { return visits_; }

 private:
  std::vector<Visit> visits_;
  double cpuAt_ = -1, wallAt_ = -1;
  int statm_ = -1;
};

}  // namespace platform
