#include "engine/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// The printf form that reads back as `v` with the fewest significant digits: "d.ddde±XX".
int shortestScientific(char* buf, size_t size, float v) {
  int n = 0;
  for (int precision = 0; precision < 9; ++precision) {
    n = std::snprintf(buf, size, "%.*e", precision, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return n;
}

}  // namespace

char* writeShortest(char* first, char* last, float v) {
  char text[32];
  size_t n = 0;
  if (std::isnan(v)) {
    n = static_cast<size_t>(std::snprintf(text, sizeof text, "%s", std::signbit(v) ? "-nan" : "nan"));
  } else if (std::isinf(v)) {
    n = static_cast<size_t>(std::snprintf(text, sizeof text, "%s", v < 0 ? "-inf" : "inf"));
  } else if (v == 0) {
    n = static_cast<size_t>(std::snprintf(text, sizeof text, "%s", std::signbit(v) ? "-0" : "0"));
  } else {
    char sci[32];
    const int sciLen = shortestScientific(sci, sizeof sci, v);
    // The digits and the exponent of the scientific form give the fixed one with the same digits.
    const char* p = sci;
    std::string fixed;
    if (*p == '-') fixed += '-', ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
      if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    if (exponent >= 0) {
      const size_t whole = static_cast<size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        // A whole number prints every digit of its exact value, as the standard's fixed form does.
        char exact[48];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(v));
        fixed = exact;
      } else {
        fixed += digits.substr(0, whole) + "." + digits.substr(whole);
      }
    } else {
      fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    if (fixed.size() <= static_cast<size_t>(sciLen)) {
      n = fixed.size();  // shorter than the scientific form, so it fits
      std::memcpy(text, fixed.data(), n);
    } else {
      n = static_cast<size_t>(sciLen);
      std::memcpy(text, sci, n);
    }
  }
  if (n > static_cast<size_t>(last - first)) return nullptr;
  std::memcpy(first, text, n);
  return first + n;
}

std::string shortestText(float v) {
  char buf[64];
  const char* end = writeShortest(buf, buf + sizeof buf, v);
  return end ? std::string(buf, static_cast<size_t>(end - buf)) : std::string();
}

bool parseFloat(std::string_view text, float& out) {
  if (text.empty() || text.size() > 64 || text[0] == '+' || std::isspace(static_cast<unsigned char>(text[0])))
    return false;
  const std::string copy(text);
  // Hexadecimal needs a format of its own in from_chars; plain text never reads it.
  if (copy.find_first_of("xX") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return false;
  // Underflow to a subnormal still reads a float; only zero or infinity from a non-zero text is out of range.
  if (errno == ERANGE && (v == 0 || std::isinf(v))) return false;
  out = v;
  return true;
}

}  // namespace engine
