// Reads an event log of the older format (one {"name","time","session"} object a line) for a one-time import.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace analytics {

struct LegacyEvent {
  std::string name;
  double time = 0;
  std::string session;
};

struct LegacyEvents {
  bool found = false;   // the file exists
  std::string problem;  // set when it exists but cannot be read
  std::vector<LegacyEvent> events;
  int skipped = 0;   // lines that are not a whole event (a crash's torn last line)
  bool cut = false;  // the file's oldest part was left out: more than the queue would keep
};

LegacyEvents readLegacyEvents(const std::filesystem::path& file);

}  // namespace analytics
