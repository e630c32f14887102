/*
 * Takes trace lines as JSON text, keeps the analytics, log and ad ones in arrival order, and
 * passes each line on to the output stream while there is one. Parsing waits until saw() or find()
 * is called: both first run readNewLines(), which turns the lines kept since the last call into
 * keys. saw() asks about the whole run, find() searches onwards from a position.
 */
#include "platform/driver/recording_sink.h"

#include <nlohmann/json.hpp>
#include <ostream>

namespace driver {

namespace {
// The key an ad line is known by in scripts: "FORMAT TIER|NETWORK ACTION", or "NETWORK ACTION" for a
// network-wide step.
std::string adKey(const nlohmann::json& j) {
  std::string key;
  auto add = [&](const char* field) {
    auto it = j.find(field);
    if (it == j.end() || !it->is_string()) return;
    if (!key.empty()) key += ' ';
    key += it->get<std::string>();
  };
  add("format");
  add(j.contains("tier") ? "tier" : "network");
  add("action");
  return key;
}
}  // namespace

void RecordingSink::line(std::string_view json) {
  auto typeIs = [&](std::string_view quotedType) {
    constexpr std::string_view KEY = "\"type\":";
    // A text match avoids a parse here; quotes inside a JSON string are escaped, so quoted text
    // cannot pass for the key.
    for (size_t at = json.find(KEY); at != std::string_view::npos; at = json.find(KEY, at + 1))
      if (json.substr(at + KEY.size()).starts_with(quotedType)) return true;
    return false;
  };
  std::optional<Kind> kind;
  if (typeIs("\"analytics\""))
    kind = Event;
  else if (typeIs("\"log\""))
    kind = Log;
  else if (typeIs("\"ad\""))
    kind = Ad;
  if (kind) lines_.emplace_back(*kind, json);
  if (out_) {
    out_->write(json.data(), static_cast<std::streamsize>(json.size()));
    out_->put('\n');
  }
}

void RecordingSink::readNewLines() const {
  for (; read_ < lines_.size(); ++read_) {
    const auto& [kind, json] = lines_[read_];
    auto j = nlohmann::json::parse(json, nullptr, false);
    std::string key;
    if (j.is_object()) {
      if (kind == Event)
        key = j.value("name", "");
      else if (kind == Log)
        key = j.value("text", "");
      else
        key = adKey(j);
    }
    // A line that is not a JSON object still gets an empty key, so order_ stays in step with
    // lines_.
    seen_[kind].insert(key);
    order_.emplace_back(kind, std::move(key));
  }
}

bool RecordingSink::saw(Kind kind, const std::string& key) const {
  readNewLines();
  return seen_[kind].count(key) != 0;
}

size_t RecordingSink::find(Kind kind, const std::string& key, size_t from) const {
  readNewLines();
  for (size_t i = from; i < order_.size(); ++i)
    if (order_[i].first == kind && order_[i].second == key) return i + 1;
  return 0;
}

void RecordingSink::flush() {
  if (out_) out_->flush();
}

}  // namespace driver
