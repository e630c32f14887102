#include "analytics/queued_client.h"

#include <unistd.h>

#include <chrono>

namespace analytics {

double wallClockNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

QueuedClient::QueuedClient(engine::World& w, const std::filesystem::path& legacyJsonl, QueueLimits limits)
    : w_(w), queue_(w.device().prefs(), limits, legacyJsonl) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  session_ = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "-" +
             std::to_string(::getpid());
  w_.device().setAnalytics(this);
  w_.scenes().setSceneHook([this](int index, std::string_view name) {
    queue_.sceneVisited(session_, wallClockNow(), index, name);
  });
}

void QueuedClient::upload(UploaderConfig config, UploadLogFn log) {
  uploader_.reset();
  if (!queue_.durable() || config.url.empty()) return;
#ifdef COOLFIX_NO_THREADS
  uploader_ = std::make_unique<FetchUploader>(w_, queue_, std::move(config), std::move(log));
#else
  uploader_ = std::make_unique<Uploader>(queue_, std::move(config), std::move(log));
#endif
}

QueuedClient::~QueuedClient() {
  uploader_.reset();
  w_.scenes().setSceneHook({});
  if (w_.device().analytics() == this) w_.device().setAnalytics(nullptr);
}

void QueuedClient::logEvent(std::string_view name) {
  // Another thread calls only while the main thread waits for it (the ad network's delivery at the frame
  // boundary), so the line goes into the trace where it happened.
  w_.trace().line("analytics").str("name", name);
  queue_.push(name, wallClockNow(), session_);
}

}  // namespace analytics
