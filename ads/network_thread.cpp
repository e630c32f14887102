/*
 * Work waits in a heap guarded by m_. deliverDue raises delivering_ to wake the thread and blocks
 * until run lowers it again; without a thread it drains the heap itself. Both ways go through
 * runDue, and nextDue_ mirrors the heap's front after each change that matters to an idle frame.
 */
#include "ads/network_thread.h"

#include <algorithm>

namespace game {

namespace {
// Clock sums of 1/60 s steps land a hair either side of a whole time.
constexpr double EPSILON = 1e-9;
}  // namespace

NetworkThread::NetworkThread(bool ownThread) {
  heap_.reserve(64);
  runner_ = std::this_thread::get_id();
  if (!ownThread) return;
  thread_ = std::thread([this] { run(); });
  runner_ = thread_.get_id();
}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard lock(m_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void NetworkThread::at(double due, std::function<void()> fn) {
  std::lock_guard lock(m_);
  heap_.push_back({due, ++seq_, std::move(fn)});
  // The comparison is reversed, so the heap's front is the earliest item, and the lowest seq among
  // equal times.
  std::push_heap(heap_.begin(), heap_.end(), later);
  noteNextDue();
}

void NetworkThread::noteNextDue() {
  nextDue_.store(heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front().due);
}

bool NetworkThread::dueBy(double now) const {
  return !heap_.empty() && heap_.front().due <= now + EPSILON;
}

void NetworkThread::deliverDue(double now) {
  // Most frames nothing is due: no lock, no wake-up, no wait.
  if (nextDue_.load() > now + EPSILON) return;
  std::unique_lock lock(m_);
  if (!dueBy(now)) return;
  now_ = now;
  if (!thread_.joinable()) {
    runDue(lock);
    return;
  }
  delivering_ = true;
  wake_.notify_one();
  done_.wait(lock, [this] { return !delivering_; });
}

size_t NetworkThread::pending() {
  std::lock_guard lock(m_);
  return heap_.size();
}

void NetworkThread::runDue(std::unique_lock<std::mutex>& lock) {
  while (dueBy(now_)) {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    std::function<void()> fn = std::move(heap_.back().fn);
    heap_.pop_back();
    // Unlocked so that fn may call at() or pending(), which take m_ themselves. Work it adds is
    // seen by the next dueBy check.
    lock.unlock();
    fn();
    fn = nullptr;  // its captures go here, not under the lock
    lock.lock();
  }
  noteNextDue();
}

void NetworkThread::run() {
  std::unique_lock lock(m_);
  for (;;) {
    wake_.wait(lock, [this] { return delivering_ || stop_; });
    // Work still queued at shutdown is dropped without running.
    if (stop_) return;
    runDue(lock);
    delivering_ = false;
    done_.notify_one();
  }
}

}  // namespace game
