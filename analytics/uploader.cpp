/*
 * Runs one worker thread that takes a batch from the queue's reader, posts it and reports the
 * outcome to the queue before it goes on to the next. Requests to the queue return a ticket and
 * count as done once applied() has reached it. mutex_ guards commits_ and the statistics, and
 * wake_ ends waits early on a commit or on stopping. A batch that needs a retry stays
 * unacknowledged and is sent again after a delay from backoff_; delivered and refused ones are
 * both acknowledged.
 */
#include "analytics/uploader.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>

#include "analytics/curl_library.h"
#include "analytics/gzip.h"

namespace analytics {

namespace {

constexpr std::size_t MAX_RESPONSE = 64 * 1024;
// While idle the worker looks at the queue this often even without a commit to wake it.
constexpr double IDLE_POLL_SECONDS = 1.0;

// What the three callbacks share during one transfer. It lives on the stack of send(), so it is
// valid only while easy_perform runs.
struct Transfer {
  std::string body;
  std::string retryAfter;
  const std::atomic<bool>* stop = nullptr;
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  // Bytes past the limit are dropped but still reported as taken; a smaller count would make
  // libcurl fail the transfer.
  if (t->body.size() < MAX_RESPONSE) t->body.append(data, std::min(bytes, MAX_RESPONSE - t->body.size()));
  return bytes;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * n);
  constexpr std::string_view key = "retry-after:";
  if (line.size() > key.size()) {
    bool match = true;
    // Header names may come in any case, so the line is lowered to compare with the lower-case
    // key. The value keeps its leading blank and line end, which retryAfterSeconds copes with.
    for (size_t i = 0; i < key.size() && match; ++i)
      match = std::tolower(static_cast<unsigned char>(line[i])) == key[i];
    if (match) t->retryAfter = std::string(line.substr(key.size()));
  }
  return size * n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero result makes libcurl abort the transfer, so stopping need not wait for the
  // request's timeout.
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

}  // namespace

// The seed and delays are read from config_, since the parameter has been moved from; this relies
// on config_ being declared before backoff_.
Uploader::Uploader(EventQueue& queue, UploaderConfig config, LogFn log)
    : queue_(queue),
      config_(std::move(config)),
      log_(std::move(log)),
      backoff_(config_.backoffBase, config_.backoffMax,
               config_.seed ? config_.seed : std::random_device{}()) {
  queue_.setOnCommit([this] {
    {
      // The count changes under the mutex, so a commit cannot slip in between a wait's test of its
      // predicate and its going to sleep.
      std::lock_guard lock(mutex_);
      ++commits_;
    }
    wake_.notify_all();
  });
  // Started last, when the members that run() uses are ready and commits are being counted.
  worker_ = std::thread([this] { run(); });
}

Uploader::~Uploader() {
  {
    // Set under the mutex for the same reason as commits_: a worker about to sleep would otherwise
    // miss the notification. The commit callback holds `this`, so it is removed before the members
    // go.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
  queue_.setOnCommit({});
}

Uploader::Stats Uploader::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

// False means stopping; true means either that `ready` held or that the time ran out, so a caller
// that must know tests again. With an empty `ready` it is a plain pause that commits do not cut
// short.
bool Uploader::waitFor(double seconds, const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  // The predicates read only atomics and commits_, so they are checked under the lock the notifier takes.
  wake_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stop_ || (ready && ready()); });
  return !stop_;
}

bool Uploader::waitApplied(uint64_t ticket) {
  // The main thread applies it at the end of a frame; none may come while the game is paused.
  while (!stop_) {
    if (!waitFor(IDLE_POLL_SECONDS, [&] { return queue_.applied() >= ticket; })) return false;
    if (queue_.applied() >= ticket) return true;
  }
  return false;
}

void Uploader::run() {
  EventQueue::Reader reader(queue_.file(), log_);
  std::string why;
  const CurlLibrary* api = CurlLibrary::get(&why);
  CURL* curl = api ? api->easy_init() : nullptr;
  // Without libcurl the thread ends here; the destructor can still join it.
  if (!curl) {
    log_("error", "analytics: cannot start libcurl" + (why.empty() ? "" : " (" + why + ")") +
                      "; events stay queued on this device");
    return;
  }
  int failures = 0;
  bool away = false;
  while (!stop_) {
    auto batch = reader.nextBatch();
    if (!batch) {
      if (!reader.hasUnbatched()) {
        uint64_t seen;
        {
          std::lock_guard lock(mutex_);
          // The count is read first and compared later, so a commit after this point ends the
          // wait. One counted just before it is found at the next poll.
          seen = commits_;
        }
        waitFor(IDLE_POLL_SECONDS, [&] { return commits_ != seen; });
        continue;
      }
      // Events wait but form no batch yet: ask the queue for one, then look again. The result can
      // be ignored, as the loop tests stop_ itself.
      waitApplied(queue_.requestBatch());
      continue;
    }
    const UploadResponse r = send(curl, *batch);
    // Cut short by our own stop: the batch simply goes next start.
    if (stop_) break;
    if (r.outcome == UploadOutcome::Retry) {
      ++failures;
      if (!away)
        log_("warn", "analytics: the collector did not take a batch (" + r.what + "); retrying with backoff");
      away = true;
      waitFor(backoff_.delay(failures, r.retryAfter), {});
      continue;
    }
    if (away) log_("info", "analytics: the collector takes batches again");
    away = false;
    failures = 0;
    if (r.outcome == UploadOutcome::Refused)
      log_("error", "analytics: the collector refused batch " + uploadBatchId(batch->id) + " of " +
                        std::to_string(batch->events.size()) + " events for good (" + r.what + ")");
    else
      reportRefusedNames(r.body, namesReported_, log_);
    // A refused batch is acknowledged too, marked as not delivered, or it would hold up those
    // behind it. Waiting for the ticket keeps the next read from running before the
    // acknowledgement is applied.
    if (!waitApplied(queue_.acknowledge(batch->id, r.outcome == UploadOutcome::Delivered))) break;
    // With a full batch waiting the loop goes straight on; otherwise it pauses so that events can
    // gather.
    if (reader.unbatched() < config_.batchSize) waitFor(config_.interval, {});
  }
  api->easy_cleanup(curl);
}

UploadResponse Uploader::send(void* handle, const Batch& batch) {
  CURL* curl = static_cast<CURL*>(handle);
  const CurlLibrary& api = *CurlLibrary::get();
  UploadResponse r;
  const auto body = gzip(batchBody(batch));
  // The outcome is still the default Retry; no request was made, so no statistic changes.
  if (!body) {
    r.what = "could not compress the batch";
    return r;
  }
  Transfer t;
  t.stop = &stop_;
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : batchHeaders(batch))
    headers = api.slist_append(headers, (name + ": " + value).c_str());
  // A header name with no value removes the header, so libcurl does not hold the body back for a
  // 100 Continue.
  headers = api.slist_append(headers, "Expect:");
  // The handle is reused, which lets connections stay open; the reset clears the last call's
  // options, whose pointers are no longer valid.
  api.easy_reset(curl);
  api.easy_setopt(curl, CURLOPT_URL, config_.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is not followed: its 3xx status comes back and counts as a retry.
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which do not suit a program with several
  // threads.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api.easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl does not copy this data, so `body` must outlive easy_perform. The size is given
  // because gzip data may contain zero bytes.
  api.easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
  api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, config_.connectTimeoutMs);
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, config_.requestTimeoutMs);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode rc = api.easy_perform(curl);
  long status = 0;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  api.slist_free_all(headers);

  {
    std::lock_guard lock(mutex_);
    ++stats_.attempts;
  }
  // A transfer that failed stays a Retry, even if a status had already arrived.
  if (rc != CURLE_OK)
    r.what = api.easy_strerror(rc);
  else
    r = classifyStatus(status, t.retryAfter);
  // Set after classifyStatus, whose result replaces the whole of r.
  r.body = std::move(t.body);
  std::lock_guard lock(mutex_);
  if (r.outcome == UploadOutcome::Delivered) ++stats_.delivered;
  if (r.outcome == UploadOutcome::Refused) ++stats_.refused;
  if (r.outcome == UploadOutcome::Retry) ++stats_.failures;
  return r;
}

}  // namespace analytics
