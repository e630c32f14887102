#include "analytics/upload_protocol.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "analytics/upload_names.h"

namespace analytics {

using Json = nlohmann::json;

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

std::vector<std::pair<std::string, std::string>> batchHeaders(const Batch& b) {
  return {{"Content-Type", "application/x-ndjson"},
          {"Content-Encoding", "gzip"},
          {"X-Batch-Id", b.id},
          {"X-Dropped-Events", std::to_string(b.dropped)}};
}

double retryAfterSeconds(std::string_view value) {
  return std::strtod(std::string(value).c_str(), nullptr);
}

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
  const Json doc = Json::parse(body, nullptr, false);
  if (!doc.is_object() || !doc.contains("rejected") || !doc["rejected"].is_array()) return;
  for (const auto& item : doc["rejected"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
    const std::string name = item["name"].get<std::string>();
    if (!reported.insert(name).second) continue;
    const std::string reason =
        item.contains("reason") && item["reason"].is_string() ? item["reason"].get<std::string>() : "";
    log("warn", "analytics: the collector refuses the event name \"" + name + "\"" +
                    (reason.empty() ? std::string() : " (" + reason + ")") + "; the game sends it as it is");
  }
}

}  // namespace analytics
