/*
 * Reads script words through the C library's number parsers and refuses a word that is empty or
 * not used up to its end, such as "12x".
 */
#include "platform/driver/arguments.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/trace.h"

namespace driver {

bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool toInt(const std::string& s, int64_t& out) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && end == s.c_str() + s.size() && errno != ERANGE;
}

bool toCount(const std::string& s, int64_t& out) {
  return toInt(s, out) && out >= 0 && out <= MAX_FRAMES;
}

bool toSeconds(const std::string& s, float& out) {
  return toFloat(s, out) && out >= 0 && out <= MAX_SECONDS;
}

bool toInt32(const std::string& s, int64_t& out) {
  return toInt(s, out) && out >= INT32_MIN && out <= INT32_MAX;
}

int64_t wholeNumber(const std::string& s) {
  return std::strtoll(s.c_str(), nullptr, 10);
}

// Looks at the opening quote only and drops the last character unseen; parseLine has put the
// closing quote there.
std::string unquote(const std::string& s) {
  return s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s;
}

std::string numberText(double v) {
  std::string s;
  engine::Trace::appendNumber(s, v);
  return s;
}

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.005 s is none.
int framesFor(float seconds) {
  return std::max(0, static_cast<int>(std::lround(seconds * 60.0f)));
}

}  // namespace driver
