// What the uploader says to the collector and how it reads the answer, whatever carries the request: a batch
// as gzip JSON lines under its id, and each status as delivered, refused for good, or worth a retry.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/event_queue.h"

namespace analytics {

struct UploaderConfig {
  std::string url;           // http:// or https://
  double backoffBase = 2.0;  // seconds before the first retry (give or take the jitter)
  double backoffMax = 300.0;
  double interval = 10.0;  // seconds between batches while less than a full batch waits
  long connectTimeoutMs = 5000;
  long requestTimeoutMs = 20000;
  int64_t batchSize = QueueLimits{}.batchSize;  // the queue's, to know a full batch
  uint64_t seed = 0;                            // of the jitter; 0 picks one
};

using UploadLogFn = std::function<void(std::string_view level, std::string_view text)>;

// An address the uploader can use: http or https, else why not.
std::string checkUploadAddress(std::string_view url);

// The request's body before compression: one JSON line an event, under its upload name (upload_names.h).
std::string batchBody(const Batch& b);
// The id a batch goes up under: its stored id when it has the form the queue writes (32 lowercase hex
// digits), else one made from it, so that a tampered database cannot put its own text in a header.
std::string uploadBatchId(std::string_view stored);
// Text from outside, fit for a log line: control characters shown as escapes, cut at about `maxBytes`.
std::string visibleText(std::string_view text, size_t maxBytes);
// The request's headers besides the length, as name and value.
std::vector<std::pair<std::string, std::string>> batchHeaders(const Batch& b);

enum class UploadOutcome { Delivered, Refused, Retry };
struct UploadResponse {
  UploadOutcome outcome = UploadOutcome::Retry;
  double retryAfter = 0;
  std::string what;  // for the log when it is not delivered
  std::string body;
};
// The answer to an HTTP status; `retryAfter` is the Retry-After header's value, when there was one.
UploadResponse classifyStatus(long status, std::string_view retryAfter);
// Retry-After's seconds form; a date, or nothing, is no hint.
double retryAfterSeconds(std::string_view value);

// How many refused names a run logs, each once; the collector's answers could name any number.
constexpr size_t MAX_REFUSED_NAMES_LOGGED = 50;
// Logs each event name the collector's answer says it refuses, once per name in `reported`, up to
// MAX_REFUSED_NAMES_LOGGED.
void reportRefusedNames(const std::string& body, std::set<std::string>& reported, const UploadLogFn& log);

}  // namespace analytics
