#include "analytics/upload_names.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdio>

#include "analytics/event_name_rules.h"

namespace analytics {

namespace {

// The interstitial's own lines go out as events (the other formats only write theirs), and the game-play
// events are the category "VYR >> " joined to the scene's name and the value 1.
constexpr std::array TEMPLATES = {
    UploadTemplate{"Interstitial ad failed to load an ad with error : {error}",
                   "interstitial_ad_failed_to_load"},
    UploadTemplate{"Unexpected error: Interstitial load event fired with null ad and null error.",
                   "interstitial_ad_load_gave_nothing"},
    UploadTemplate{"Interstitial ad loaded with response : {response}", "interstitial_ad_loaded"},
    UploadTemplate{"Interstitial ad paid {value} {currency}.", "interstitial_ad_paid"},
    UploadTemplate{"Interstitial ad recorded an impression.", "interstitial_ad_impression"},
    UploadTemplate{"Interstitial ad was clicked.", "interstitial_ad_clicked"},
    UploadTemplate{"Interstitial ad full screen content opened.", "interstitial_ad_opened"},
    UploadTemplate{"Interstitial ad full screen content closed.", "interstitial_ad_closed"},
    UploadTemplate{"Interstitial ad failed to open full screen content with error : {error}",
                   "interstitial_ad_failed_to_open"},
    UploadTemplate{"VYR >> _ExteriorCleaning_1", "VYR_ExteriorCleaning_1"},
    UploadTemplate{"VYR >> _InteriorCleaning1_1", "VYR_InteriorCleaning1_1"},
    UploadTemplate{"VYR >> _Decoration_1", "VYR_Decoration_1"},
};

using Params = std::vector<std::pair<std::string, std::string>>;

// A part runs to the first place the text after it follows; the last part to the template's closing text.
bool matches(std::string_view tmpl, std::string_view text, Params& parts) {
  std::size_t t = 0, x = 0;
  while (true) {
    const std::size_t open = tmpl.find('{', t);
    const std::string_view literal = tmpl.substr(t, open == std::string_view::npos ? open : open - t);
    if (text.substr(x, literal.size()) != literal) return false;
    x += literal.size();
    if (open == std::string_view::npos) return x == text.size();
    const std::size_t close = tmpl.find('}', open);
    assert(close != std::string_view::npos && "an upload template's part is not closed");
    const std::string_view part = tmpl.substr(open + 1, close - open - 1);
    t = close + 1;
    const std::size_t nextOpen = tmpl.find('{', t);
    const std::string_view next =
        tmpl.substr(t, nextOpen == std::string_view::npos ? nextOpen : nextOpen - t);
    assert((nextOpen == std::string_view::npos || !next.empty()) && "two upload template parts touch");
    std::size_t end;
    if (nextOpen == std::string_view::npos) {
      if (text.size() < x + next.size() || !text.ends_with(next)) return false;
      end = text.size() - next.size();
    } else {
      end = text.find(next, x);
      if (end == std::string_view::npos) return false;
    }
    parts.emplace_back(part, text.substr(x, end - x));
    x = end;
  }
}

bool letterOrDigit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool templateName(std::string_view name) {
  for (const auto& t : TEMPLATES)
    if (name == t.name) return true;
  return false;
}

// A text no template knows still reaches the collector: its letters and digits, each run of anything else
// one underscore; too long, or a template's name, it ends in a hash of the whole text instead.
std::string madeIntoName(std::string_view text) {
  std::string out;
  for (const unsigned char c : text) {
    if (letterOrDigit(c))
      out += static_cast<char>(c);
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out.insert(0, "event_");
  if (out.size() > MAX_EVENT_NAME || templateName(out)) {
    uint32_t h = 2166136261u;
    for (const unsigned char c : text) h = (h ^ c) * 16777619u;
    char hex[16];
    std::snprintf(hex, sizeof hex, "_%08x", h);
    out.resize(std::min(out.size(), MAX_EVENT_NAME - 9));
    out += hex;
  }
  return out;
}

}  // namespace

std::span<const UploadTemplate> uploadTemplates() {
  return TEMPLATES;
}

UploadEvent uploadEvent(std::string_view gameText) {
  UploadEvent e;
  if (collectorRefuses(gameText).empty()) {
    e.name = gameText;
    return e;
  }
  for (const auto& t : TEMPLATES) {
    if (matches(t.text, gameText, e.params)) {
      e.name = t.name;
      break;
    }
    e.params.clear();
  }
  if (e.name.empty()) e.name = madeIntoName(gameText);
  e.params.emplace_back(ORIGINAL_TEXT, gameText);
  return e;
}

}  // namespace analytics
