/*
 * Checks a name byte by byte and builds the refusal text from at most two reasons, its length and
 * its first unacceptable byte. A UTF-8 character outside ASCII counts once per byte and is
 * reported as hex.
 */
#include "analytics/event_name_rules.h"

#include <cstdio>

namespace analytics {

namespace {

bool letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool digit(unsigned char c) {
  return c >= '0' && c <= '9';
}

std::string shown(unsigned char c) {
  if (c == ' ') return "a space";
  if (c > 0x20 && c < 0x7f) return "'" + std::string(1, static_cast<char>(c)) + "'";
  char buf[16];
  std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
  return buf;
}

}  // namespace

std::string collectorRefuses(std::string_view name) {
  if (name.empty()) return "empty";
  std::string why;
  if (name.size() > MAX_EVENT_NAME)
    why = std::to_string(name.size()) + " characters, over " + std::to_string(MAX_EVENT_NAME);
  const auto first = static_cast<unsigned char>(name[0]);
  std::string bad;
  if (!letter(first)) bad = "starts with " + shown(first);
  for (std::size_t i = 1; i < name.size() && bad.empty(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!letter(c) && !digit(c) && c != '_') bad = "has " + shown(c);
  }
  // A 45-byte name that starts with 7 gives "45 characters, over 40; starts with '7'".
  if (!bad.empty()) why += (why.empty() ? "" : "; ") + bad;
  return why;
}

}  // namespace analytics
