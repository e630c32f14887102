// QueuedClient: the game's analytics client. Each event goes to the trace and to the durable queue in the
// data dir's database, from where the uploader takes it to the collector when one is set.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "analytics/event_queue.h"
#ifdef COOLFIX_NO_THREADS
#include "analytics/fetch_uploader.h"
#else
#include "analytics/uploader.h"
#endif
#include "engine/services.h"
#include "engine/world.h"

namespace analytics {

// A worker thread with libcurl, or the page's fetch() stepped with the frames where there are no threads.
#ifdef COOLFIX_NO_THREADS
using ActiveUploader = FetchUploader;
#else
using ActiveUploader = Uploader;
#endif

class QueuedClient : public engine::AnalyticsClient {
 public:
  // Takes over the world's analytics and scene hooks. `legacyJsonl`: an older event log to queue once.
  QueuedClient(engine::World& w, const std::filesystem::path& legacyJsonl = {}, QueueLimits limits = {});
  ~QueuedClient() override;

  // The main thread, or another while the main thread waits for it (the ad network's delivery at the frame
  // boundary): the queue takes any thread, the trace line is written at once.
  void logEvent(std::string_view name) override;

  // Sends the queue to a collector from now on; nothing happens when the queue has no database.
  void upload(UploaderConfig config, UploadLogFn log);

  const std::string& session() const { return session_; }
  EventQueue& queue() { return queue_; }
  ActiveUploader* uploader() { return uploader_.get(); }

 private:
  engine::World& w_;
  std::string session_;
  EventQueue queue_;
  std::unique_ptr<ActiveUploader> uploader_;  // after the queue: it stops before the queue goes
};

// Seconds since the epoch, wall clock: when an event happened, for the collector.
double wallClockNow();

}  // namespace analytics
