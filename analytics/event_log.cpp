/*
 * Stores events as one JSON object per line and reports an append as done only after the data is
 * synced. The first append opens the file, and open checks whether the last line was cut short, so
 * that the next write can start on a fresh line. A failed write closes the descriptor, which makes
 * the next append repeat that check. readAll uses a descriptor of its own and skips what it cannot
 * parse; it shares reportedOffsets_ with open so that a bad line is reported once per object.
 */
#include "analytics/event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/file_io.h"

namespace analytics {

namespace {

namespace fs = std::filesystem;
using engine::fileio::errnoText;
using engine::fileio::syncFolder;
using engine::fileio::writeAll;

// Offset just past the last '\n' before `size`, or 0; -1 when the file cannot be read.
off_t lastLineStart(int fd, off_t size) {
  // Searches backwards in blocks: for a size of 5000 it reads bytes 904 to 4999 first, then 0 to
  // 903.
  char buf[4096];
  off_t end = size;
  while (end > 0) {
    const off_t begin = std::max<off_t>(0, end - static_cast<off_t>(sizeof buf));
    const auto want = static_cast<std::size_t>(end - begin);
    const ssize_t n = ::pread(fd, buf, want, begin);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(want)) return -1;
    for (std::size_t i = want; i > 0; --i) {
      // i is one past the newline's index, which makes the sum the first byte of the following
      // line.
      if (buf[i - 1] == '\n') return begin + static_cast<off_t>(i);
    }
    end = begin;
  }
  return 0;
}

// Fills out only after all three fields have passed their type checks; additional keys are
// ignored.
bool parseEntry(std::string_view line, EventLog::Entry& out) {
  const auto doc = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
  if (!doc.is_object()) return false;
  const auto name = doc.find("name");
  const auto time = doc.find("time");
  const auto session = doc.find("session");
  if (name == doc.end() || !name->is_string()) return false;
  if (time == doc.end() || !time->is_number()) return false;
  if (session == doc.end() || !session->is_string()) return false;
  out.name = name->get<std::string>();
  out.time = time->get<double>();
  out.session = session->get<std::string>();
  return true;
}

}  // namespace

EventLog::EventLog(std::filesystem::path file, LogFn log) : file_(std::move(file)), log_(std::move(log)) {}

EventLog::~EventLog() {
  closeFd();
}

void EventLog::closeFd() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool EventLog::open() {
  const std::string where = "EventLog: cannot open " + file_.string() + ": ";
  const fs::path folder = file_.parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) {
      log("error", where + "cannot create folder " + folder.string() + ": " + ec.message());
      return false;
    }
  }
  // Must be asked before the open below, since O_CREAT makes the file exist.
  const bool existed = fs::exists(file_, ec);
  // Readable as well as writable because the tail is inspected; O_APPEND puts each write at the
  // current end.
  const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    log("error", where + errnoText(errno));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    log("error", where + "fstat failed: " + errnoText(errno));
    ::close(fd);
    return false;
  }
  bool torn = false;
  if (st.st_size > 0) {
    char last = 0;
    if (::pread(fd, &last, 1, st.st_size - 1) != 1) {
      log("error", where + "cannot read its last byte: " + errnoText(errno));
      ::close(fd);
      return false;
    }
    torn = last != '\n';
  }
  if (torn) {
    const off_t start = lastLineStart(fd, st.st_size);
    // If the tail could not be searched, offset 0 makes the whole file count as the torn part.
    const auto offset = static_cast<std::uint64_t>(start < 0 ? 0 : start);
    std::string tail(static_cast<std::size_t>(st.st_size - static_cast<off_t>(offset)), '\0');
    Entry entry;
    // A whole event that only lost its newline is kept as is; anything else was cut short.
    const bool wholeEvent =
        start >= 0 && ::pread(fd, tail.data(), tail.size(), start) == static_cast<ssize_t>(tail.size()) &&
        parseEntry(tail, entry);
    // alreadyReported also records the offset, so it must come last and run only for a line that
    // is really torn.
    if (!wholeEvent && !alreadyReported(offset)) {
      log("warn", "EventLog: " + file_.string() + ": last line is torn (" +
                      std::to_string(static_cast<std::uint64_t>(st.st_size) - offset) + " bytes at offset " +
                      std::to_string(offset) + "), left by an interrupted write; appending on a fresh line");
    }
  }
  // A new file's name is an entry in its folder, which needs its own sync to survive a crash.
  if (!existed) {
    const int err = syncFolder(folder);
    if (err != 0) {
      log("error", where + "fsync of folder failed: " + errnoText(err));
      ::close(fd);
      return false;
    }
  }
  // The members change only after every check has passed, so a failed open leaves the log closed
  // and the next append tries again.
  fd_ = fd;
  needsNewline_ = torn;
  return true;
}

bool EventLog::append(std::string_view name, double time, std::string_view session) {
  try {
    // JSON has no NaN or infinity; the library would write null, which parseEntry rejects on
    // reading.
    if (!std::isfinite(time)) {
      log("error", "EventLog: " + file_.string() + ": refusing event \"" + std::string(name) +
                       "\" with non-finite time");
      return false;
    }
    if (fd_ < 0 && !open()) return false;

    nlohmann::ordered_json doc;
    doc["name"] = name;
    doc["time"] = time;
    doc["session"] = session;
    // The leading newline closes a torn line, so the new event does not become part of it.
    std::string line = needsNewline_ ? "\n" : "";
    // Invalid UTF-8 is replaced instead of throwing, and line breaks inside texts are escaped, so
    // an event stays on one line.
    line += doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line += '\n';

    int err = writeAll(fd_, line.data(), line.size());
    const char* step = "write";
    if (err == 0) {
      step = "fdatasync";
      while (::fdatasync(fd_) != 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
    }
    if (err != 0) {
      // Reopen next time: that re-checks the tail in case this write landed half a line.
      closeFd();
      log("error",
          "EventLog: cannot append to " + file_.string() + ": " + step + " failed: " + errnoText(err));
      return false;
    }
    needsNewline_ = false;
    return true;
  } catch (const std::exception& e) {
    log("error", "EventLog: cannot append to " + file_.string() + ": " + e.what());
    return false;
  }
}

std::vector<EventLog::Entry> EventLog::readAll() const {
  std::vector<Entry> entries;
  try {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      // A file that does not exist yet just means no events, so nothing is logged.
      if (err != ENOENT && err != ENOTDIR) {
        log("error", "EventLog: cannot read " + file_.string() + ": " + errnoText(err));
      }
      return entries;
    }
    std::string text;
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        log("error", "EventLog: cannot read " + file_.string() + ": " + errnoText(err));
        // A read error gives up everything, unlike an exception during parsing, after which the
        // entries gathered so far are returned.
        return {};
      }
      if (n == 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);

    std::size_t start = 0;
    std::size_t lineNumber = 0;
    while (start < text.size()) {
      const std::size_t newline = text.find('\n', start);
      const bool complete = newline != std::string::npos;
      const std::size_t end = complete ? newline : text.size();
      const std::string_view line(text.data() + start, end - start);
      ++lineNumber;
      Entry entry;
      if (parseEntry(line, entry)) {
        // A last line without its newline still counts when it parses, matching what open accepts
        // as a whole event.
        entries.push_back(std::move(entry));
      } else if (!line.empty() && !alreadyReported(start)) {
        const std::string what =
            complete ? "unreadable line " + std::to_string(lineNumber) : "torn last line";
        log("warn", "EventLog: " + file_.string() + ": skipped " + what + " (" + std::to_string(line.size()) +
                        " bytes at offset " + std::to_string(start) + ")");
      }
      // For "a\nb" start goes 0, 2, 4; the last step passes the size of 3 and ends the loop.
      start = end + 1;
    }
  } catch (const std::exception& e) {
    log("error", "EventLog: cannot read " + file_.string() + ": " + e.what());
  }
  return entries;
}

// Answers and remembers in one call: the first question about an offset returns false, later ones
// true. Offsets can identify lines because this class only appends.
bool EventLog::alreadyReported(std::uint64_t offset) const {
  if (std::find(reportedOffsets_.begin(), reportedOffsets_.end(), offset) != reportedOffsets_.end()) {
    return true;
  }
  reportedOffsets_.push_back(offset);
  return false;
}

void EventLog::log(std::string_view level, std::string_view text) const {
  if (log_) {
    log_(level, text);
    return;
  }
  // The explicit lengths are needed because a string_view need not end in a null character.
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace analytics
