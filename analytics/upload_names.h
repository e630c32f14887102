// The name an event goes to the collector under: the game's texts that break the collector's rules, each
// with one name the collector takes, and the parts that vary and the text itself as the event's parameters.
// The trace and the queue keep the game's text; only the upload uses these.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace analytics {

struct UploadTemplate {
  const char* text;  // as the game writes it; "{part}" stands for a part that varies, named as its parameter
  const char* name;  // what the collector gets
};

// Every text the game sends that the collector refuses, first match first.
std::span<const UploadTemplate> uploadTemplates();

// The parameter that carries the game's own text of an event sent under another name.
constexpr const char* ORIGINAL_TEXT = "text";

struct UploadEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> params;  // none for a name the collector takes as it is
};

// How a queued event is uploaded: as it is when the collector takes it; else under its template's name, or,
// matching none, under the text made into a name (never one of the templates').
UploadEvent uploadEvent(std::string_view gameText);

}  // namespace analytics
