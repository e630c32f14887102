// Uploader: a worker thread that sends the queue's batches to the collector over HTTP(S) with libcurl,
// as gzip JSON lines under a batch id, backing off with jitter while the collector is away or failing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "analytics/backoff.h"
#include "analytics/event_queue.h"
#include "analytics/upload_protocol.h"

namespace analytics {

class Uploader {
 public:
  using LogFn = UploadLogFn;

  // Starts the worker. The queue must outlive the uploader. Log lines come from the worker thread.
  Uploader(EventQueue& queue, UploaderConfig config, LogFn log);
  // Stops the worker, cutting short a transfer or a wait; whatever was not acknowledged goes next time.
  ~Uploader();
  Uploader(const Uploader&) = delete;
  Uploader& operator=(const Uploader&) = delete;

  struct Stats {
    uint64_t attempts = 0, delivered = 0, refused = 0, failures = 0;
  };
  Stats stats() const;

 private:
  void run();
  UploadResponse send(void* curl, const Batch& batch);
  // Waits until stopping or `ready` holds (checked on every commit of the queue), at most `seconds`.
  bool waitFor(double seconds, const std::function<bool()>& ready);
  bool waitApplied(uint64_t ticket);

  EventQueue& queue_;
  UploaderConfig config_;
  LogFn log_;
  Backoff backoff_;
  std::set<std::string> namesReported_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  uint64_t commits_ = 0;
  std::atomic<bool> stop_{false};
  Stats stats_;
  std::thread worker_;
};

}  // namespace analytics
