/*
 * Builds each event as one JSON object in the trace's single buffer and hands it to the sink.
 * Creating a Line clears the buffer and writes the stamp and type, each field call appends to it,
 * and the destructor closes the object and sends it. Because the buffer is shared, one Line must
 * be finished before the next begins. With no sink, a Line writes nothing.
 */
#include "engine/trace.h"

#include <cmath>
#include <cstdio>

namespace engine {

void Trace::appendEscaped(std::string& out, std::string_view s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Through unsigned char, because where char is signed the UTF-8 bytes from 0x80 up are
        // negative and would be escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          char u[8];
          std::snprintf(u, sizeof u, "\\u%04x", c);
          out += u;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void Trace::appendNumber(std::string& out, double v) {
  // JSON has no way to write NaN or infinity.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // Three decimals keep traces stable across compilers while staying readable.
  double r = std::round(v * 1000.0) / 1000.0;
  // -0.0004 rounds to -0.0, which compares equal to 0 and so becomes plain 0.
  if (r == 0) r = 0;  // no "-0"
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", r);
  std::string_view s(b);
  while (s.back() == '0') s.remove_suffix(1);
  // 2.500 has become 2.5 by now, and 3.000 has become "3." and loses its point here. The point
  // also stops the loop above, so 100.000 keeps the zeros of 100.
  if (s.back() == '.') s.remove_suffix(1);
  out += s;
}

Trace::Line::Line(Trace& t, std::string_view type) : t_(t) {
  if (!t_.sink_) return;
  t_.buf_.clear();
  t_.buf_ += "{\"frame\":";
  t_.buf_ += std::to_string(t_.frame_);
  t_.buf_ += ",\"t\":";
  appendNumber(t_.buf_, t_.t_);
  t_.buf_ += ",\"type\":";
  appendEscaped(t_.buf_, type);
}

Trace::Line::~Line() {
  if (!t_.sink_) return;
  t_.buf_ += '}';
  t_.sink_->line(t_.buf_);
}

Trace::Line& Trace::Line::str(std::string_view key, std::string_view v) {
  if (!t_.sink_) return *this;
  t_.buf_ += ',';
  appendEscaped(t_.buf_, key);
  t_.buf_ += ':';
  appendEscaped(t_.buf_, v);
  return *this;
}

Trace::Line& Trace::Line::num(std::string_view key, double v) {
  if (!t_.sink_) return *this;
  t_.buf_ += ',';
  appendEscaped(t_.buf_, key);
  t_.buf_ += ':';
  appendNumber(t_.buf_, v);
  return *this;
}

// Written without passing through double, so large values keep every digit.
Trace::Line& Trace::Line::integer(std::string_view key, int64_t v) {
  if (!t_.sink_) return *this;
  t_.buf_ += ',';
  appendEscaped(t_.buf_, key);
  t_.buf_ += ':';
  t_.buf_ += std::to_string(v);
  return *this;
}

Trace::Line& Trace::Line::boolean(std::string_view key, bool v) {
  return raw(key, v ? "true" : "false");
}
Trace::Line& Trace::Line::null(std::string_view key) {
  return raw(key, "null");
}

// The value goes in unescaped, so it must already be one complete JSON value.
Trace::Line& Trace::Line::raw(std::string_view key, std::string_view json) {
  if (!t_.sink_) return *this;
  t_.buf_ += ',';
  appendEscaped(t_.buf_, key);
  t_.buf_ += ':';
  t_.buf_ += json;
  return *this;
}

}  // namespace engine
