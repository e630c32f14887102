// The trace of a run as the driver hears it: every line forwarded to the real sink, and the analytics events,
// log lines and ad steps kept, in order, for a script's expectations.
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/services.h"

namespace driver {

// Records what the run has seen (analytics events, log lines, ad steps), in order, and forwards every line to
// the real sink.
class RecordingSink : public engine::TraceSink {
 public:
  enum Kind { Event, Log, Ad };
  explicit RecordingSink(std::ostream* out) : out_(out) {}
  void line(std::string_view json) override;
  bool sawEvent(const std::string& name) const { return saw(Event, name); }
  bool saw(Kind kind, const std::string& key) const;
  // The first such line at or after `from`, as its position plus one; 0 when there is none.
  size_t find(Kind kind, const std::string& key, size_t from) const;
  void flush();
  // The real sink hears no more lines from now on (a page playing on after its script).
  void endOutput() {
    flush();
    out_ = nullptr;
  }

 private:
  // Lines are read for their keys only once a script asks; most runs never do.
  void readNewLines() const;

  std::ostream* out_;
  std::vector<std::pair<Kind, std::string>> lines_;
  mutable size_t read_ = 0;
  mutable std::set<std::string> seen_[3];
  mutable std::vector<std::pair<Kind, std::string>> order_;
};

}  // namespace driver
