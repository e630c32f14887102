// Work that runs beside the frames on a thread of its own; in a build with no threads (the browser's) it runs
// at once on the caller's, and waiting for it is then nothing.
#pragma once

#include <thread>
#include <utility>

#include "engine/threads.h"

namespace sdlfront {

using engine::HAS_THREADS;

class BackgroundJob {
 public:
  BackgroundJob() = default;
  ~BackgroundJob() { join(); }
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  template <class F>
  void start(F&& f) {
    if constexpr (HAS_THREADS)
      thread_ = std::thread(std::forward<F>(f));
    else
      f();
  }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

}  // namespace sdlfront
