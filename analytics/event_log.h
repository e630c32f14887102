// EventLog: append-only analytics log in the data dir, one JSON object per line,
// each line durable on disk before append() returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

class EventLog {
 public:
  using LogFn = std::function<void(std::string_view level, std::string_view text)>;

  struct Entry {
    std::string name;
    double time = 0.0;
    std::string session;

    bool operator==(const Entry&) const = default;
  };

  // Opens lazily on the first append; creates the folder if needed. An empty log writes to stderr.
  explicit EventLog(std::filesystem::path file, LogFn log = {});
  ~EventLog();

  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  EventLog(EventLog&&) = delete;
  EventLog& operator=(EventLog&&) = delete;

  // Writes {"name":...,"time":...,"session":...} plus a newline and fdatasyncs it.
  // Returns false with one error line when the event could not be made durable or time is
  // not finite. Text is saved as UTF-8; invalid byte sequences are written as U+FFFD.
  bool append(std::string_view name, double time, std::string_view session);

  // Every complete event in file order. Lines that are not a complete event (the torn tail
  // of a crash) are skipped and reported once per EventLog; a missing file reads empty.
  std::vector<Entry> readAll() const;

  const std::filesystem::path& file() const { return file_; }

 private:
  bool open();
  void closeFd();
  bool alreadyReported(std::uint64_t offset) const;
  void log(std::string_view level, std::string_view text) const;

  std::filesystem::path file_;
  LogFn log_;
  int fd_ = -1;
  bool needsNewline_ = false;
  mutable std::vector<std::uint64_t> reportedOffsets_;
};

}  // namespace analytics
