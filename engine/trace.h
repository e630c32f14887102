// The event trace: one JSON line per event, each stamped with its frame and real time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services.h"

namespace engine {

class Trace {
 public:
  // A line being written; it goes out when the writer is destroyed.
  class Line {
   public:
    Line(Trace& t, std::string_view type);
    ~Line();
    Line& str(std::string_view key, std::string_view v);
    Line& num(std::string_view key, double v);
    Line& integer(std::string_view key, int64_t v);
    Line& boolean(std::string_view key, bool v);
    Line& null(std::string_view key);
    Line& raw(std::string_view key, std::string_view json);
    Line(const Line&) = delete;

   private:
    Trace& t_;
  };

  explicit Trace(TraceSink* sink) : sink_(sink) { buf_.reserve(512); }
  void setClock(uint64_t frame, double t) { frame_ = frame, t_ = t; }
  bool enabled() const { return sink_ != nullptr; }
  void setSink(TraceSink* s) { sink_ = s; }
  Line line(std::string_view type) { return Line(*this, type); }

  static void appendEscaped(std::string& out, std::string_view s);
  static void appendNumber(std::string& out, double v);

 private:
  TraceSink* sink_;
  std::string buf_;
  uint64_t frame_ = 0;
  double t_ = 0;
};

}  // namespace engine
