/*
 * Turns a batch into the parts of a request and the collector's answer into a decision, holding no
 * state of its own. batchBody and batchHeaders build the request; classifyStatus maps the status
 * to an outcome, by which the sender acknowledges the batch or waits to send it again. After a
 * delivery reportRefusedNames reads the answer's body for names the collector turned down, while
 * the caller keeps the set of names already logged. A stored id passes through uploadBatchId
 * before it becomes a header.
 */
#include "analytics/upload_protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "analytics/upload_names.h"

namespace analytics {

using Json = nlohmann::json;

// An empty result means the address is usable; otherwise it is the end of a sentence for the
// caller's message. The scheme is matched in lower case only.
std::string checkUploadAddress(std::string_view url) {
  if (url.starts_with("http://") || url.starts_with("https://")) {
    if (url.find_first_of(" \t\r\n") != std::string_view::npos) return "has white space in it";
    return {};
  }
  return "is not an http:// or https:// address";
}

std::string batchBody(const Batch& b) {
  std::string out;
  for (const auto& e : b.events) {
    const UploadEvent up = uploadEvent(e.name);
    Json line = {{"id", e.id}, {"name", up.name}, {"time", e.time}, {"session", e.session}};
    if (!up.params.empty()) {
      Json params = Json::object();
      for (const auto& [key, value] : up.params) params[key] = value;
      line["params"] = std::move(params);
    }
    // JSON carries only UTF-8: a text with other bytes goes with U+FFFD in their place.
    out += line.dump(-1, ' ', false, Json::error_handler_t::replace);
    out += '\n';
  }
  return out;
}

std::string uploadBatchId(std::string_view stored) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  if (stored.size() == 32 && std::all_of(stored.begin(), stored.end(), hex)) return std::string(stored);
  // Derived from the stored text, so that every retry of the batch still goes under one id.
  uint64_t h[2] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull};
  // FNV-1a over the whole text, run from two different starting values to get two 64-bit halves.
  for (uint64_t& part : h)
    for (const char c : stored) part = (part ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  char buf[33];
  // Each half is padded to 16 digits, so the result has the 32 digits of a stored id; the 33rd
  // byte is the terminator.
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(h[0]),
                static_cast<unsigned long long>(h[1]));
  return buf;
}

std::string visibleText(std::string_view text, size_t maxBytes) {
  std::string out;
  // The limit is tested before each character, so an escape begun just under it still goes in
  // whole: with maxBytes 5, four letters and a byte 0x1B give eight bytes.
  for (size_t i = 0; i < text.size() && out.size() < maxBytes; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    char buf[8];
    if (c < 0x20 || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // A C1 control (the one-byte CSI among them) as UTF-8: a terminal may act on it too.
      std::snprintf(buf, sizeof buf, "\\u%04X", next);
      out += buf;
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (out.size() >= maxBytes && text.size() > maxBytes) out += "...";
  return out;
}

std::vector<std::pair<std::string, std::string>> batchHeaders(const Batch& b) {
  return {{"Content-Type", "application/x-ndjson"},
          {"Content-Encoding", "gzip"},
          {"X-Batch-Id", uploadBatchId(b.id)},
          {"X-Dropped-Events", std::to_string(b.dropped)}};
}

double retryAfterSeconds(std::string_view value) {
  // strtod skips leading blanks and stops at the first character that is no part of a number, so
  // the header's line end does no harm and text without a leading number gives 0.
  return std::strtod(std::string(value).c_str(), nullptr);
}

// Whatever is neither 2xx nor 4xx, such as 503 or a redirect, keeps the default outcome Retry. So
// do 408 and 429, which speak of the moment and not of the request.
UploadResponse classifyStatus(long status, std::string_view retryAfter) {
  UploadResponse r;
  if (status >= 200 && status < 300) {
    r.outcome = UploadOutcome::Delivered;
  } else if (status >= 400 && status < 500 && status != 408 && status != 429) {
    r.outcome = UploadOutcome::Refused;
    r.what = "HTTP " + std::to_string(status);
  } else {
    r.what = "HTTP " + std::to_string(status);
    r.retryAfter = retryAfterSeconds(retryAfter);
  }
  return r;
}

void reportRefusedNames(const std::string& body, std::set<std::string>& reported, const UploadLogFn& log) {
  // With exceptions off, a body that is not JSON gives a discarded value, which is no object, and
  // is passed over quietly. The contains() test must come first, as operator[] on a const Json
  // needs an existing key.
  const Json doc = Json::parse(body, nullptr, false);
  if (!doc.is_object() || !doc.contains("rejected") || !doc["rejected"].is_array()) return;
  for (const auto& item : doc["rejected"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
    // The set outlives the call: once it is full, later calls log nothing, and the closing line
    // below is written only once.
    if (reported.size() >= MAX_REFUSED_NAMES_LOGGED) return;
    const std::string name = item["name"].get<std::string>();
    if (!reported.insert(name).second) continue;
    const std::string reason =
        item.contains("reason") && item["reason"].is_string() ? item["reason"].get<std::string>() : "";
    // The collector's text is outside text: shown, never acted on by the terminal, and kept short.
    log("warn", "analytics: the collector refuses the event name \"" + visibleText(name, 80) + "\"" +
                    (reason.empty() ? std::string() : " (" + visibleText(reason, 120) + ")") +
                    "; the game sends it as it is");
    if (reported.size() == MAX_REFUSED_NAMES_LOGGED)
      log("warn", "analytics: the collector refuses more event names; no more of them are logged this run");
  }
}

}  // namespace analytics
