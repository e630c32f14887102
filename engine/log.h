// The game's log: each line goes to the trace and, in a front end that asks, to its own output.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/trace.h"

namespace engine {

class Log {
 public:
  using Hook = std::function<void(std::string_view level, std::string_view text)>;
  explicit Log(Trace& trace) : trace_(trace) {}
  void line(std::string_view text, std::string_view level = "info");
  void error(std::string_view text) { line(text, "error"); }
  // Broken content: an error line "content error: <text>", and the run cannot go on as the content intends.
  void contentError(std::string_view text);
  // The first content error of the run; empty while there is none.
  const std::string& firstContentError() const { return firstContentError_; }
  void setHook(Hook h) { hook_ = std::move(h); }
  // Diagnostic lines are for a developer: a build that ships may switch them off.
  void diagnostic(std::string_view text) {
    if (!diagnosticsOff_) line(text);
  }
  void setDiagnosticsOff(bool off) { diagnosticsOff_ = off; }
  bool diagnosticsOff() const { return diagnosticsOff_; }

 private:
  Trace& trace_;
  Hook hook_;
  bool diagnosticsOff_ = false;
  std::string firstContentError_;
};

}  // namespace engine
