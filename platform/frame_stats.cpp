/*
 * Measures frames and groups them into visits, a visit being a run of consecutive frames with the
 * same scene index and name. frameBegins() notes the thread's CPU clock and the monotonic clock,
 * frameEnds() books the difference on the current visit, and print() sums the visits up. The CPU
 * clock is that of the calling thread, so both calls belong on the same thread.
 */
#include "platform/frame_stats.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

double msOf(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The second field of /proc/self/statm: resident pages.
uint64_t residentFrom(int fd) {
  char buf[128];
  // Reading at offset 0 lets one open descriptor give a new figure each frame; one byte is left
  // for the terminator.
  ssize_t n = fd >= 0 ? pread(fd, buf, sizeof buf - 1, 0) : -1;
  if (n <= 0) return 0;
  buf[n] = 0;
  unsigned long long size = 0, resident = 0;
  if (std::sscanf(buf, "%llu %llu", &size, &resident) != 2) return 0;
  return resident * uint64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

void stampFirstFrame() {
  static bool stamped = false;
  if (stamped) return;
  stamped = true;
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  // Nanoseconds are padded to nine digits so that the two numbers join into one: 5 s and 42 ns
  // print as 5000000042.
  std::printf("FIRST_FRAME %lld%09ld\n", static_cast<long long>(t.tv_sec), t.tv_nsec);
  std::fflush(stdout);
}

uint64_t residentBytes() {
  int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  uint64_t bytes = residentFrom(fd);
  if (fd >= 0) close(fd);
  return bytes;
}

FrameStats::FrameStats() : statm_(open("/proc/self/statm", O_RDONLY | O_CLOEXEC)) {}

FrameStats::~FrameStats() {
  if (statm_ >= 0) close(statm_);
}

void FrameStats::frameBegins() {
  cpuAt_ = msOf(CLOCK_THREAD_CPUTIME_ID);
  wallAt_ = msOf(CLOCK_MONOTONIC);
}

void FrameStats::frameEnds(int index, const std::string& name) {
  const double cpu = msOf(CLOCK_THREAD_CPUTIME_ID), wall = msOf(CLOCK_MONOTONIC);
  if (visits_.empty() || visits_.back().index != index || visits_.back().name != name) {
    Visit& v = visits_.emplace_back();
    v.index = index, v.name = name;
    v.cpuMs.reserve(4096);
  }
  Visit& v = visits_.back();
  // The marks start at -1, so a first frame without frameBegins() opens a visit and counts for
  // memory but adds no time.
  if (cpuAt_ >= 0) {
    v.cpuMs.push_back(float(cpu - cpuAt_));
    v.wallMaxMs = std::max(v.wallMaxMs, wall - wallAt_);
  }
  v.peakBytes = std::max(v.peakBytes, residentFrom(statm_));
  // The next frame counts from here unless it says where it begins.
  cpuAt_ = msOf(CLOCK_THREAD_CPUTIME_ID), wallAt_ = msOf(CLOCK_MONOTONIC);
}

void FrameStats::print(std::FILE* out) const {
  for (const Visit& v : visits_) {
    std::vector<float> sorted = v.cpuMs;
    std::sort(sorted.begin(), sorted.end());
    // An even count averages the middle two: 1, 2, 4, 9 give 3.
    const double median = sorted.empty() ? 0
                          : sorted.size() % 2
                              ? sorted[sorted.size() / 2]
                              : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    const double max = sorted.empty() ? 0 : sorted.back();
    std::fprintf(
        out, "stats: %s: %zu frames, peak %.1f MiB, %.3f ms CPU a frame (median), max %.3f, wall max %.2f\n",
        v.name.c_str(), v.cpuMs.size(), double(v.peakBytes) / (1024.0 * 1024.0), median, max, v.wallMaxMs);
  }
  std::fflush(out);
}

}  // namespace platform
