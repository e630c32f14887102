// The simulated networks' own thread. What they deliver runs there once the run's real-time clock reaches its
// time, while the main loop waits at the frame boundary: callbacks are truly elsewhere, and a script and seed
// still give the same trace every time.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/threads.h"

namespace game {

class NetworkThread {
 public:
  // `ownThread` false (always so in a build with no threads): what is due runs on the main thread itself, at
  // the same frame boundary and in the same order.
  explicit NetworkThread(bool ownThread = engine::HAS_THREADS);
  ~NetworkThread();
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;

  // Any thread: `fn` runs on the network thread at the first frame boundary at or after `due`. Items due at
  // the same time run in the order they were scheduled.
  void at(double due, std::function<void()> fn);
  // Main thread, at the frame boundary: everything due by `now` runs (including what those schedule for no
  // later than `now`), and this returns when it has.
  void deliverDue(double now);
  bool onThisThread() const { return std::this_thread::get_id() == runner_; }
  size_t pending();

 private:
  struct Item {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  static bool later(const Item& a, const Item& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  bool dueBy(double now) const;
  void noteNextDue();
  void run();
  // Runs what is due by now_; called with the lock held, returns with it held.
  void runDue(std::unique_lock<std::mutex>& lock);

  std::mutex m_;
  std::condition_variable wake_, done_;
  std::vector<Item> heap_;
  uint64_t seq_ = 0;
  double now_ = 0;
  bool delivering_ = false, stop_ = false;
  // The earliest due time, readable without the lock: most frames owe nothing and need not take it.
  std::atomic<double> nextDue_{std::numeric_limits<double>::infinity()};
  std::thread thread_;
  std::thread::id runner_;  // where delivered work runs
};

}  // namespace game
