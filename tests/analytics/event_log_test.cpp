/*
 * Writes events through one EventLog and reads them back through the same or a second one, pinning
 * both the values and the bytes on disk: one JSON object per line, in append order. Crashes are
 * imitated by adding raw bytes once the writer has been destroyed, which is why writers sit in
 * their own blocks. Every log reports into one shared message list, so a test can check what came
 * back and also how many complaints it caused.
 */
#include "analytics/event_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using analytics::EventLog;
using Entry = EventLog::Entry;

// The framework builds a new fixture object for each test, so folder and messages start fresh
// every time.
class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and the
    // string cannot be const.
    std::string pattern = (fs::temp_directory_path() / "coolfix-events-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    std::error_code ec;
    // The overload taking an error code does not throw for a file system error, so a failed
    // cleanup cannot hide the test's own result.
    fs::remove_all(dir_, ec);
  }

  EventLog::LogFn sink() {
    // Both views are copied into a string, as they may not outlive the call. The lambda holds
    // this, so a log must not be used after its fixture.
    return [this](std::string_view level, std::string_view text) {
      logs_.push_back("[" + std::string(level) + "] " + std::string(text));
    };
  }

  // Adds bytes behind the log's back, with no newline of its own. The temporary stream closes
  // before the function returns, so the next reader sees them.
  static void appendBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary | std::ios::app)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Binary mode, so that line endings and NUL bytes are compared exactly as stored.
  static std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string logText() const {
    std::string all;
    for (const auto& l : logs_) all += l + "\n";
    return all;
  }

  fs::path dir_;
  std::vector<std::string> logs_;
};

// Having no file yet is the normal first start and not an error, hence no message.
TEST_F(EventLogTest, MissingFileReadsEmptyWithoutLogging) {
  EventLog log(dir_ / "events.jsonl", sink());
  EXPECT_TRUE(log.readAll().empty());
  EXPECT_TRUE(logs_.empty()) << logText();
}

TEST_F(EventLogTest, OrderAndValuesAreKeptAcrossReopen) {
  // The data folder does not exist yet, so the first append has to create it.
  const fs::path file = dir_ / "data" / "events.jsonl";
  // 0.1 and 1e-9 have no exact binary form, so writing them with too few digits would bring back a
  // different number.
  const std::vector<Entry> first = {
      {"app_start", 0.0, "s1"},
      {"repair_done", 0.1, "s1"},
      {"coin", 1e-9, "s1"},
  };
  // The time jumps back to -2.5 here, so a reader that sorted by time instead of keeping append
  // order would fail.
  const std::vector<Entry> second = {
      {"app_start", 1712345678.123456, "s2"},
      {"quit", -2.5, "s2"},
  };
  {
    EventLog log(file, sink());
    for (const auto& e : first) ASSERT_TRUE(log.append(e.name, e.time, e.session));
  }
  std::vector<Entry> all = first;
  {
    EventLog log(file, sink());
    for (const auto& e : second) ASSERT_TRUE(log.append(e.name, e.time, e.session));
    all.insert(all.end(), second.begin(), second.end());
    EXPECT_EQ(log.readAll(), all) << "a writer must see its own events after earlier ones";
  }
  EventLog reader(file, sink());
  EXPECT_EQ(reader.readAll(), all);
  EXPECT_TRUE(logs_.empty()) << logText();
  const std::string bytes = readBytes(file);
  // Pins the key order and that a whole number of seconds is still written as 0.0.
  EXPECT_EQ(bytes.substr(0, bytes.find('\n')), R"({"name":"app_start","time":0.0,"session":"s1"})");
}

TEST_F(EventLogTest, ArbitraryTextRoundTripsAsOneLinePerEvent) {
  struct Case {
    std::string name;
    std::string session;
    // Differs from name only where the input is not valid UTF-8: the byte FF comes back as the
    // replacement character EF BF BD.
    std::string expectedName;
  };
  // The text with a brace and a newline would forge a second event if the newline were written
  // raw. The NUL case passes its length, 10, because a plain literal would end at the NUL.
  const std::vector<Case> cases = {
      {"say \"hi\"", "s", "say \"hi\""},
      {"a >> b", "s >> t", "a >> b"},
      {"  spaced  out  ", " ", "  spaced  out  "},
      {"back\\slash", "s", "back\\slash"},
      {"two\nlines\r\n", "new\nline", "two\nlines\r\n"},
      {"}\n{\"name\":\"fake\",\"time\":0,\"session\":\"x\"}", "s",
       "}\n{\"name\":\"fake\",\"time\":0,\"session\":\"x\"}"},
      {"\xe2\x9d\x84 k\xc3\xbchlschrank", "\xf0\x9f\xa7\x8a", "\xe2\x9d\x84 k\xc3\xbchlschrank"},
      {std::string("nul\0inside", 10), "s", std::string("nul\0inside", 10)},
      {"", "", ""},
      {"bad \xff byte", "s", "bad \xef\xbf\xbd byte"},
  };
  const fs::path file = dir_ / "events.jsonl";
  {
    EventLog log(file, sink());
    for (std::size_t i = 0; i < cases.size(); ++i) {
      ASSERT_TRUE(log.append(cases[i].name, static_cast<double>(i), cases[i].session)) << i;
    }
  }
  const std::string bytes = readBytes(file);
  // Ten events must give ten newlines, so those inside names and sessions have to be escaped.
  EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), cases.size());

  EventLog reader(file, sink());
  const auto entries = reader.readAll();
  ASSERT_EQ(entries.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].name, cases[i].expectedName);
    // The index was stored as the time, so this also shows that no event moved or went missing.
    EXPECT_EQ(entries[i].time, static_cast<double>(i));
    EXPECT_EQ(entries[i].session, cases[i].session);
  }
  EXPECT_TRUE(logs_.empty()) << logText();
}

// What a crash mid-append can leave after two good events.
struct Tail {
  // Also used as the file name, so it must be valid in a path and unique in the table.
  const char* label;
  std::string bytes;
  // True when the bytes parse as an event although the newline is missing; it is then kept without
  // a message. False means skipped with exactly one message.
  bool isCompleteEvent;
};
const std::vector<Tail> kTails = {
    {"cut inside a key", R"({"na)", false},
    {"cut inside a value", R"({"name":"repair_do)", false},
    {"cut before the closing brace", R"({"name":"x","time":1.5,"session":"s")", false},
    {"cut inside an escape", R"({"name":"q\)", false},
    {"cut inside a UTF-8 character", "{\"name\":\"\xe2\x9d", false},
    {"whole event missing only its newline", R"({"name":"late","time":3.0,"session":"s"})", true},
};

// The events before the tail must survive whatever the tail holds, and a second read through the
// same object gives the same result without reporting again.
TEST_F(EventLogTest, TornFinalLineIsSkippedAndReportedOnce) {
  for (const auto& tail : kTails) {
    SCOPED_TRACE(tail.label);
    logs_.clear();
    const fs::path file = dir_ / (std::string(tail.label) + ".jsonl");
    {
      EventLog writer(file, sink());
      ASSERT_TRUE(writer.append("a", 1.0, "s"));
      ASSERT_TRUE(writer.append("b", 2.0, "s"));
    }
    appendBytes(file, tail.bytes);

    std::vector<Entry> expected = {{"a", 1.0, "s"}, {"b", 2.0, "s"}};
    if (tail.isCompleteEvent) expected.push_back({"late", 3.0, "s"});
    EventLog log(file, sink());
    EXPECT_EQ(log.readAll(), expected);
    EXPECT_EQ(logs_.size(), tail.isCompleteEvent ? 0u : 1u) << logText();
    EXPECT_EQ(log.readAll(), expected);
    EXPECT_EQ(logs_.size(), tail.isCompleteEvent ? 0u : 1u) << "reported again:\n" << logText();
  }
}

// The append has to end the leftover line first. Otherwise the new event would be glued to the
// fragment and both would be unreadable.
TEST_F(EventLogTest, AppendAfterTornLineStartsOnAFreshLine) {
  for (const auto& tail : kTails) {
    SCOPED_TRACE(tail.label);
    logs_.clear();
    const fs::path file = dir_ / (std::string(tail.label) + ".jsonl");
    {
      EventLog writer(file, sink());
      ASSERT_TRUE(writer.append("a", 1.0, "s"));
    }
    appendBytes(file, tail.bytes);

    std::vector<Entry> expected = {{"a", 1.0, "s"}};
    if (tail.isCompleteEvent) expected.push_back({"late", 3.0, "s"});
    expected.push_back({"c", 4.0, "s2"});
    expected.push_back({"d", 5.0, "s2"});
    {
      EventLog log(file, sink());
      ASSERT_TRUE(log.append("c", 4.0, "s2"));
      ASSERT_TRUE(log.append("d", 5.0, "s2"));
      EXPECT_EQ(log.readAll(), expected);
      // Counted over two appends and a read together, so whichever of them meets the torn line
      // first is the only one to report it.
      EXPECT_EQ(logs_.size(), tail.isCompleteEvent ? 0u : 1u) << "the torn line must be reported once:\n"
                                                              << logText();
    }
    const std::string bytes = readBytes(file);
    // The fragment stays in the file untouched, followed by one newline and then the new event.
    EXPECT_NE(bytes.find(tail.bytes + "\n{\"name\":\"c\""), std::string::npos) << bytes;
    // The extra newline is due only after an unfinished line; adding it before every append would
    // leave blank lines, for instance between c and d.
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos) << "blank line written:\n" << bytes;
    EventLog reader(file, sink());
    EXPECT_EQ(reader.readAll(), expected);
  }
}

// The log's parent path is a regular file, so the folder cannot be made. Once that is removed the
// same object must work again, so a failure may not be remembered as final.
TEST_F(EventLogTest, FailedAppendReturnsFalseWithAnErrorAndRecovers) {
  const fs::path blocker = dir_ / "blocker";
  const fs::path file = blocker / "events.jsonl";
  std::ofstream(blocker) << "a regular file where the folder should be";

  EventLog log(file, sink());
  EXPECT_FALSE(log.append("lost", 1.0, "s"));
  ASSERT_EQ(logs_.size(), 1u) << logText();
  EXPECT_EQ(logs_[0].rfind("[error]", 0), 0u) << logs_[0];
  EXPECT_NE(logs_[0].find(file.string()), std::string::npos) << logs_[0];
  EXPECT_TRUE(log.readAll().empty());

  fs::remove(blocker);
  EXPECT_TRUE(log.append("kept", 2.0, "s"));
  // Only the later event is there: a failed append is reported as lost and not retried.
  EXPECT_EQ(log.readAll(), (std::vector<Entry>{{"kept", 2.0, "s"}}));
  EXPECT_EQ(logs_.size(), 1u) << logText();
}

// On Linux /dev/full opens normally but refuses each write for lack of space, so this reaches the
// failure after opening, which the blocked folder does not.
TEST_F(EventLogTest, WriteFailureReturnsFalseWithAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to simulate a full disk";
  EventLog log("/dev/full", sink());
  // The second attempt shows that a repeated failure is reported again, unlike a torn line.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    logs_.clear();
    EXPECT_FALSE(log.append("lost", 1.0, "s"));
    ASSERT_EQ(logs_.size(), 1u) << logText();
    EXPECT_EQ(logs_[0].rfind("[error]", 0), 0u) << logs_[0];
    EXPECT_NE(logs_[0].find("/dev/full"), std::string::npos) << logs_[0];
  }
}

// JSON has no way to write NaN or infinity, so such a time is refused before the file is touched.
TEST_F(EventLogTest, NonFiniteTimeIsRejectedAndNothingIsWritten) {
  const fs::path file = dir_ / "events.jsonl";
  EventLog log(file, sink());
  ASSERT_TRUE(log.append("ok", 1.0, "s"));
  const std::string before = readBytes(file);
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (const double t : bad) {
    SCOPED_TRACE(t);
    logs_.clear();
    EXPECT_FALSE(log.append("bad", t, "s"));
    ASSERT_EQ(logs_.size(), 1u) << logText();
    EXPECT_EQ(logs_[0].rfind("[error]", 0), 0u) << logs_[0];
  }
  // Compares whole files, so even a stray newline or half a line from a refused event would show.
  EXPECT_EQ(readBytes(file), before);
  EXPECT_EQ(log.readAll(), (std::vector<Entry>{{"ok", 1.0, "s"}}));
}

}  // namespace
