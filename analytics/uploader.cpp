/*
 * Moves batches from the queue's database to the collector on one worker thread. The worker reads
 * the database itself, but asks the queue for changes (forming a batch, acknowledging one) and
 * waits for the ticket to be applied before reading again. A retry leaves the batch
 * unacknowledged, while delivery and refusal both acknowledge it. The mutex guards the commit
 * count and the statistics, and one condition variable serves commits, timed waits and stopping.
 */
#include "analytics/uploader.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "analytics/curl_library.h"
#include "analytics/gzip.h"

namespace analytics {

namespace {

using Json = nlohmann::json;

constexpr std::size_t MAX_RESPONSE = 64 * 1024;
// While idle the worker looks at the queue this often even without a commit to wake it.
constexpr double IDLE_POLL_SECONDS = 1.0;

struct Transfer {
  std::string body;
  double retryAfter = 0;
  const std::atomic<bool>* stop = nullptr;
};

// Claims all the bytes even past the cap, because libcurl fails a transfer whose callback returns
// less. With 65000 bytes held and 16384 arriving, 536 are kept and the rest discarded.
size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * n;
  if (t->body.size() < MAX_RESPONSE) t->body.append(data, std::min(bytes, MAX_RESPONSE - t->body.size()));
  return bytes;
}

// libcurl passes one header line at a time, not null-terminated, hence the copy before strtod.
// "Retry-After: 120" gives 120; text that is no number gives 0.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * n);
  constexpr std::string_view key = "retry-after:";
  if (line.size() > key.size()) {
    bool match = true;
    for (size_t i = 0; i < key.size() && match; ++i)
      match = std::tolower(static_cast<unsigned char>(line[i])) == key[i];
    // Only the seconds form; a date is treated as no hint.
    if (match) t->retryAfter = std::strtod(std::string(line.substr(key.size())).c_str(), nullptr);
  }
  return size * n;
}

// A non-zero return makes libcurl abort the transfer, so stopping need not wait for the request
// timeout.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

// One JSON object per line: dump escapes line breaks inside a name, so a raw newline only ever
// ends an event.
std::string batchBody(const Batch& b) {
  std::string out;
  for (const auto& e : b.events) {
    Json line = {{"id", e.id}, {"name", e.name}, {"time", e.time}, {"session", e.session}};
    // JSON carries only UTF-8: a name with other bytes goes with U+FFFD in their place.
    out += line.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

}  // namespace

// Empty means usable; otherwise the text is a predicate to put after the address. The scheme must
// be in lower case.
std::string Uploader::checkAddress(std::string_view url) {
  if (url.starts_with("http://") || url.starts_with("https://")) {
    if (url.find_first_of(" \t\r\n") != std::string_view::npos) return "has white space in it";
    return {};
  }
  return "is not an http:// or https:// address";
}

// The backoff reads config_, not the parameter, which has been moved from by then; this relies on
// config_ being declared before backoff_.
Uploader::Uploader(EventQueue& queue, UploaderConfig config, LogFn log)
    : queue_(queue),
      config_(std::move(config)),
      log_(std::move(log)),
      backoff_(config_.backoffBase, config_.backoffMax,
               config_.seed ? config_.seed : std::random_device{}()) {
  // Set before the thread starts. Counting under the mutex keeps a commit from slipping between a
  // waiter's check and its sleep.
  queue_.setOnCommit([this] {
    {
      std::lock_guard lock(mutex_);
      ++commits_;
    }
    wake_.notify_all();
  });
  worker_ = std::thread([this] { run(); });
}

Uploader::~Uploader() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex although atomic, so a worker about to sleep cannot miss the wake-up.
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

// False means stopping. A timeout also returns true, so callers that need the condition must test
// it again.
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
        // A commit that lands before this snapshot does not end the wait early; the poll interval
        // bounds that delay.
        uint64_t seen;
        {
          std::lock_guard lock(mutex_);
          seen = commits_;
        }
        waitFor(IDLE_POLL_SECONDS, [&] { return commits_ != seen; });
        continue;
      }
      waitApplied(queue_.requestBatch());
      continue;
    }
    const Response r = send(curl, *batch);
    // Cut short by our own stop: the batch simply goes next start.
    if (stop_) break;
    if (r.outcome == Outcome::Retry) {
      ++failures;
      // Warns once per outage; the failure count keeps growing until a batch gets a final answer.
      if (!away)
        log_("warn", "analytics: the collector did not take a batch (" + r.what + "); retrying with backoff");
      away = true;
      // No predicate here, so new commits do not shorten the backoff; only stopping does.
      waitFor(backoff_.delay(failures, r.retryAfter), {});
      continue;
    }
    if (away) log_("info", "analytics: the collector takes batches again");
    away = false;
    failures = 0;
    if (r.outcome == Outcome::Refused)
      log_("error", "analytics: the collector refused batch " + batch->id + " of " +
                        std::to_string(batch->events.size()) + " events for good (" + r.what + ")");
    else
      reportRefusedNames(r.body);
    // Refused batches are acknowledged too, with false, so one the collector rejects cannot block
    // those behind it. Waiting keeps the next read from running ahead of the acknowledgement.
    if (!waitApplied(queue_.acknowledge(batch->id, r.outcome == Outcome::Delivered))) break;
    // With a full batch still unbatched the loop goes straight on; otherwise it pauses, 10 seconds
    // by default, to let events gather.
    if (reader.unbatched() < config_.batchSize) waitFor(config_.interval, {});
  }
  api->easy_cleanup(curl);
}

// Makes one attempt. The outcome starts as Retry, so a compression or transport failure leaves the
// batch to be sent again.
Uploader::Response Uploader::send(void* handle, const Batch& batch) {
  CURL* curl = static_cast<CURL*>(handle);
  const CurlLibrary& api = *CurlLibrary::get();
  Response r;
  const auto body = gzip(batchBody(batch));
  if (!body) {
    r.what = "could not compress the batch";
    return r;
  }
  Transfer t;
  t.stop = &stop_;
  curl_slist* headers = nullptr;
  headers = api.slist_append(headers, "Content-Type: application/x-ndjson");
  headers = api.slist_append(headers, "Content-Encoding: gzip");
  headers = api.slist_append(headers, ("X-Batch-Id: " + batch.id).c_str());
  headers = api.slist_append(headers, ("X-Dropped-Events: " + std::to_string(batch.dropped)).c_str());
  // An empty value removes the Expect: 100-continue header libcurl may add to larger posts.
  headers = api.slist_append(headers, "Expect:");
  // Clears the previous request's options, including pointers to its finished locals, but keeps
  // live connections for reuse.
  api.easy_reset(curl);
  api.easy_setopt(curl, CURLOPT_URL, config_.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which is needed off the main thread.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  api.easy_setopt(curl, CURLOPT_POST, 1L);
  // libcurl does not copy this buffer, so body must outlive easy_perform. The size is explicit
  // because gzip data can contain zero bytes.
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
  // The progress callback runs only when this is off.
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode rc = api.easy_perform(curl);
  long status = 0;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  api.slist_free_all(headers);

  {
    std::lock_guard lock(mutex_);
    ++stats_.attempts;
  }
  if (rc != CURLE_OK) {
    r.what = api.easy_strerror(rc);
  } else if (status >= 200 && status < 300) {
    // Redirects are not followed, so a 302 ends up as Retry, like 408, 429 and 5xx; a 404 is
    // Refused.
    r.outcome = Outcome::Delivered;
  } else if (status >= 400 && status < 500 && status != 408 && status != 429) {
    r.outcome = Outcome::Refused;
    r.what = "HTTP " + std::to_string(status);
  } else {
    r.what = "HTTP " + std::to_string(status);
    r.retryAfter = t.retryAfter;
  }
  r.body = std::move(t.body);
  std::lock_guard lock(mutex_);
  if (r.outcome == Outcome::Delivered) ++stats_.delivered;
  if (r.outcome == Outcome::Refused) ++stats_.refused;
  if (r.outcome == Outcome::Retry) ++stats_.failures;
  return r;
}

void Uploader::reportRefusedNames(const std::string& body) {
  // Parsing without exceptions yields a non-object for an empty, malformed or cut-off body, and
  // the next line then returns.
  const Json doc = Json::parse(body, nullptr, false);
  if (!doc.is_object() || !doc.contains("rejected") || !doc["rejected"].is_array()) return;
  for (const auto& item : doc["rejected"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
    const std::string name = item["name"].get<std::string>();
    // Logs a name once per uploader. Only the worker touches this set, so it needs no lock.
    if (!namesReported_.insert(name).second) continue;
    const std::string reason =
        item.contains("reason") && item["reason"].is_string() ? item["reason"].get<std::string>() : "";
    log_("warn", "analytics: the collector refuses the event name \"" + name + "\"" +
                     (reason.empty() ? std::string() : " (" + reason + ")") + "; the game sends it as it is");
  }
}

}  // namespace analytics
