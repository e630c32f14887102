// The game killed with SIGKILL at random moments while it queues and uploads: no acknowledged event is lost,
// none is counted twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "analytics/uploader.h"
#include "support/collector_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using analytics::EventQueue;
using analytics::QueueLimits;
using analytics::Uploader;
using analytics::UploaderConfig;
using testing_support::CollectorProcess;

// The parent's count of durable events moves in steps of this size, since the child reports once
// per flushed frame.
constexpr int EVENTS_PER_FRAME = 20;

// What the game does each frame, in a process of its own: events, the end-of-frame transaction, and a
// note to the parent of how many of this round's events are now durable. Runs until killed, or with
// `drain` until everything has been delivered.
[[noreturn]] void childGame(const fs::path& file, const std::string& url, int round, int reportFd,
                            bool drain) {
  QueueLimits limits;
  limits.batchSize = 200;
  // Set far above what the test can queue, so the cap drops no event that would then pass for
  // lost. With a 5 ms sleep per frame and kills after at most about 350 ms, a round makes some
  // 1,400 events, and 30 rounds about 42,000.
  limits.maxQueued = 1'000'000;
  engine::PersistentStore store(file, [](std::string_view, std::string_view) {});
  EventQueue queue(store, limits);
  UploaderConfig c;
  c.url = url;
  c.backoffBase = 0.02;
  c.backoffMax = 0.1;
  c.interval = 0;
  // Shorter than the collector's stall of 0.25 s, so a stalled request times out here and its
  // batch goes up again.
  c.requestTimeoutMs = 150;
  c.batchSize = limits.batchSize;
  Uploader up(queue, c, [](std::string_view, std::string_view) {});
  // Doubles as the index of the next event, so names within a round have no gaps: after three
  // flushed frames it is 60 and the next frame pushes indexes 60 to 79.
  int durable = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    if (!drain) {
      for (int i = 0; i < EVENTS_PER_FRAME; ++i)
        queue.push("ev_" + std::to_string(round) + "_" + std::to_string(durable + i), 0, "kill");
    }
    // The note goes out after the flush has succeeded. A kill between the two leaves events
    // durable but unreported, so the parent may count too few but not too many.
    if (store.flush() && !drain) {
      durable += EVENTS_PER_FRAME;
      const std::string note = std::to_string(durable) + "\n";
      // _exit skips destructors and exit handlers, so the forked child does not run the test
      // runner's cleanup that it inherited.
      if (::write(reportFd, note.data(), note.size()) < 0) ::_exit(3);
    }
    if (drain && queue.queued() == 0) ::_exit(0);
    if (std::chrono::steady_clock::now() > deadline) ::_exit(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Reads the last complete line, and gives 0 when the child died before its first note. For
// "20\n40\n6", end is 5 and start is 2; the text from index 3 is "40\n6", and stoi stops at the
// newline with 40.
int lastNumber(const std::string& notes) {
  const auto end = notes.find_last_of('\n');
  if (end == std::string::npos) return 0;
  const auto start = notes.find_last_of('\n', end - 1);
  return std::stoi(notes.substr(start == std::string::npos ? 0 : start + 1, end));
}

TEST(QueueKillTest, NothingAcknowledgedIsLostOrCountedTwiceAcrossKills) {
  const testing_support::TempDir dir("coolfix-kill");
  const fs::path file = dir / "coolfix.db";

  CollectorProcess collector;
  // The fixed seed repeats the same modes and sleeps from run to run; where in a frame each kill
  // lands still varies.
  std::mt19937 rng(912);
  nlohmann::json modes = nlohmann::json::array();
  for (int i = 0; i < 3000; ++i) {
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
    // Out of 100 rolls, 0 to 69 give ok, 70 to 81 fail, 82 to 91 drop and 92 to 99 stall.
    modes.push_back(roll < 70 ? "ok" : roll < 82 ? "fail" : roll < 92 ? "drop" : "stall");
  }
  collector.control({{"modes", modes}, {"stall_seconds", 0.25}});

  constexpr int kills = 30;
  std::map<int, int> acknowledged;  // round -> events the game had made durable when it was killed
  for (int round = 0; round < kills; ++round) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The child opens its store and starts its uploader after the fork, so neither is shared
    // between processes.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      childGame(file, collector.url(), round, pipeFds[1], false);
    }
    ::close(pipeFds[1]);
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(40'000, 350'000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " ended on its own: " << status;
    std::string notes;
    char buf[4096];
    // Notes stay in the pipe after the child's death. The loop ends because both write ends are
    // closed by now: the parent closed its own, and the child is gone.
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) notes.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    acknowledged[round] = lastNumber(notes);
  }

  // One more start, left to run until its queue is empty.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) childGame(file, collector.url(), kills, -1, true);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the drain did not finish: " << status;

  const auto stats = collector.stats();
  std::map<std::string, int> seen;
  std::map<int64_t, int> ids;
  for (const auto& e : stats["events"]) {
    ++seen[e["name"].get<std::string>()];
    ++ids[e["id"].get<int64_t>()];
  }
  int total = 0, lost = 0, twice = 0;
  for (const auto& [round, count] : acknowledged) {
    total += count;
    for (int i = 0; i < count; ++i)
      lost += seen.count("ev_" + std::to_string(round) + "_" + std::to_string(i)) == 0;
  }
  // Counts ids that came more than once, not the extra copies. The check by name below also
  // catches one event stored under two ids.
  for (const auto& [id, n] : ids) twice += n > 1;
  std::printf(
      "kills %d, events acknowledged %d, events lost %d, delivered %zu, counted twice %d, batch resends %d\n",
      kills, total, lost, stats["events"].size(), twice, stats["duplicates"].get<int>());
  RecordProperty("kills", kills);
  RecordProperty("events_acknowledged", total);
  RecordProperty("events_lost", lost);
  EXPECT_GT(total, kills * EVENTS_PER_FRAME) << "the game rarely got a frame in before its kill";
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(twice, 0);
  int strangers = 0, namesTwice = 0;
  for (const auto& [name, n] : seen) {
    strangers += name.rfind("ev_", 0) != 0;
    namesTwice += n > 1;
  }
  EXPECT_EQ(strangers, 0);
  EXPECT_EQ(namesTwice, 0);
}

}  // namespace
