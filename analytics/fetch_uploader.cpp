/*
 * Sends queued events to the collector as a state machine that moves on at most one stage per
 * frame. step() looks first for an answer to the request in flight, then for a queue change still
 * to be applied, then at the wait time, and after that lets next() send a batch. answered() either
 * plans a retry or acknowledges the batch. At most one request is open at a time.
 */
#include "analytics/fetch_uploader.h"

#include <chrono>
#include <limits>
#include <random>
#include <utility>

#include "analytics/fetch_transport.h"
#include "analytics/gzip.h"

namespace analytics {

namespace {

// While idle the uploader looks at the queue this often even without a commit to wake it.
constexpr double IDLE_POLL_SECONDS = 1.0;

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

FetchUploader::FetchUploader(engine::World& w, EventQueue& queue, UploaderConfig config, LogFn log)
    : w_(w),
      queue_(queue),
      config_(std::move(config)),
      log_(std::move(log)),
      backoff_(config_.backoffBase, config_.backoffMax, config_.seed ? config_.seed : std::random_device{}()),
      reader_(queue_.file(), log_) {
  queue_.setOnCommit([this] { ++commits_; });
  w_.addFrameListener(this);
}

FetchUploader::~FetchUploader() {
  // What was not acknowledged goes next time.
  if (request_) dropFetch(request_);
  // The listener and the commit callback both hold this object's address, so both go before its
  // members do.
  w_.removeFrameListener(this);
  queue_.setOnCommit({});
}

void FetchUploader::waitUntil(double t, bool commitWakes) {
  readyAt_ = t;
  commitWakes_ = commitWakes;
}

void FetchUploader::step() {
  const double now = secondsNow();
  if (request_) {
    const FetchResult f = pollFetch(request_);
    if (!f.done) return;
    request_ = 0;
    // Counted when a request ends, so one dropped in flight is no attempt.
    ++stats_.attempts;
    UploadResponse r;
    if (f.status == 0)
      r.what = f.error.empty() ? "no answer" : f.error;
    else
      r = classifyStatus(f.status, f.retryAfter);
    r.body = f.body;
    if (r.outcome == UploadOutcome::Delivered) ++stats_.delivered;
    if (r.outcome == UploadOutcome::Refused) ++stats_.refused;
    if (r.outcome == UploadOutcome::Retry) ++stats_.failures;
    answered(now, r);
    return;
  }
  if (ticket_) {
    // The main loop applies it at the end of a frame.
    if (queue_.applied() < ticket_) return;
    ticket_ = 0;
    // The interval follows an acknowledgement, not a request for a batch. With a full batch
    // already waiting it is skipped and the next one goes out in this same step.
    if (std::exchange(intervalAfterTicket_, false) && reader_.unbatched() < config_.batchSize) {
      waitUntil(now + config_.interval, false);
      return;
    }
  }
  // A commit ends an idle wait early, but not a backoff or an interval.
  if (now < readyAt_ && !(commitWakes_ && commits_ != commitsSeen_)) return;
  next(now);
}

void FetchUploader::next(double now) {
  auto batch = reader_.nextBatch();
  if (!batch) {
    if (!reader_.hasUnbatched()) {
      // Commits up to here are covered by the look just taken; a later one makes the counters
      // differ and wakes step().
      commitsSeen_ = commits_;
      waitUntil(now + IDLE_POLL_SECONDS, true);
    } else {
      ticket_ = queue_.requestBatch();
    }
    return;
  }
  const auto body = gzip(batchBody(*batch));
  if (!body) {
    UploadResponse r;
    r.what = "could not compress the batch";
    answered(now, r);
    return;
  }
  batchId_ = batch->id;
  batchEvents_ = batch->events.size();
  request_ = startFetch(config_.url, batchHeaders(*batch), *body, config_.requestTimeoutMs);
  if (!request_) {
    log_("error", "analytics: this page cannot fetch(); events stay queued on this device");
    // No time reaches infinity and commits do not wake it, so sending stops for this uploader's
    // life.
    waitUntil(std::numeric_limits<double>::infinity(), false);
  }
}

void FetchUploader::answered(double now, const UploadResponse& r) {
  if (r.outcome == UploadOutcome::Retry) {
    ++failures_;
    // away_ limits this to one warning per outage, however many retries follow.
    if (!away_)
      log_("warn", "analytics: the collector did not take a batch (" + r.what + "); retrying with backoff");
    away_ = true;
    waitUntil(now + backoff_.delay(failures_, r.retryAfter), false);
    return;
  }
  if (away_) log_("info", "analytics: the collector takes batches again");
  away_ = false;
  failures_ = 0;
  if (r.outcome == UploadOutcome::Refused)
    log_("error", "analytics: the collector refused batch " + uploadBatchId(batchId_) + " of " +
                      std::to_string(batchEvents_) + " events for good (" + r.what + ")");
  else
    reportRefusedNames(r.body, namesReported_, log_);
  // Reached for every outcome but Retry, so a refused batch is acknowledged too, with false.
  ticket_ = queue_.acknowledge(batchId_, r.outcome == UploadOutcome::Delivered);
  intervalAfterTicket_ = true;
}

}  // namespace analytics
