// The game's log: each line goes to the trace and, in a front end that asks, to its own output.
#pragma once

#include <functional>
#include <string_view>

#include "engine/trace.h"

namespace engine {

class Log {
 public:
  using Hook = std::function<void(std::string_view level, std::string_view text)>;
  explicit Log(Trace& trace) : trace_(trace) {}
  void line(std::string_view text, std::string_view level = "info");
  void error(std::string_view text) { line(text, "error"); }
  void setHook(Hook h) { hook_ = std::move(h); }

 private:
  Trace& trace_;
  Hook hook_;
};

}  // namespace engine
