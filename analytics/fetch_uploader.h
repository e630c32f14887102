// The uploader of a build with no threads (the browser's): the same batches, protocol and backoff as the
// threaded one, stepped at the end of each frame, each request an asynchronous fetch() of the page.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "analytics/backoff.h"
#include "analytics/event_queue.h"
#include "analytics/upload_protocol.h"
#include "engine/services.h"
#include "engine/world.h"

namespace analytics {

class FetchUploader : public engine::FrameListener {
 public:
  using LogFn = UploadLogFn;

  // The queue and the world must outlive the uploader.
  FetchUploader(engine::World& w, EventQueue& queue, UploaderConfig config, LogFn log);
  ~FetchUploader() override;
  FetchUploader(const FetchUploader&) = delete;
  FetchUploader& operator=(const FetchUploader&) = delete;

  void frameEnd(engine::World&) override { step(); }

  struct Stats {
    uint64_t attempts = 0, delivered = 0, refused = 0, failures = 0;
  };
  Stats stats() const { return stats_; }

 private:
  void step();
  // Sends the next batch, or asks for one, or waits for events.
  void next(double now);
  void answered(double now, const UploadResponse& r);
  void waitUntil(double t, bool commitWakes);

  engine::World& w_;
  EventQueue& queue_;
  UploaderConfig config_;
  LogFn log_;
  Backoff backoff_;
  std::set<std::string> namesReported_;
  EventQueue::Reader reader_;
  Stats stats_;

  std::string batchId_;  // the batch in flight
  size_t batchEvents_ = 0;
  int request_ = 0;      // its fetch, or 0
  uint64_t ticket_ = 0;  // a queue change the main loop has yet to apply
  bool intervalAfterTicket_ = false;
  double readyAt_ = 0;
  bool commitWakes_ = false;
  uint64_t commits_ = 0, commitsSeen_ = 0;
  int failures_ = 0;
  bool away_ = false;
};

}  // namespace analytics
