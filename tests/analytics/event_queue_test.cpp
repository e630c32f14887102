/*
 * Runs the event queue against a real database file and checks which rows end up in it and in what
 * state. Pushes, batch requests and acknowledgements wait in memory until store.flush() ends a
 * frame and writes them in one transaction; a Reader on the file then sees the batch. The usual
 * round is push, requestBatch, flush, nextBatch, acknowledge, flush. A row leaves the queue with
 * state 1 when its batch was accepted or 2 when refused. The other tests disturb this round with
 * threads, restarts, locks, a full queue and an old log file.
 */
#include "analytics/event_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/threads.h"
#include "support/wal_sync_counter.h"

namespace {

namespace fs = std::filesystem;
using analytics::Batch;
using analytics::EventQueue;
using analytics::QueueLimits;
using engine::PersistentStore;

class EventQueueTest : public ::testing::Test {
 protected:
  // The returned function writes into this fixture, so a store that holds it must not outlive the
  // test.
  PersistentStore::LogFn sink() {
    return [this](std::string_view level, std::string_view text) {
      logs_.push_back("[" + std::string(level) + "] " + std::string(text));
    };
  }
  std::string logText() const {
    std::string all;
    for (const auto& l : logs_) all += l + "\n";
    return all;
  }

  // Rows as another connection (the uploader, the report) sees them.
  std::vector<std::string> names(const char* where = "1") {
    // A fresh connection per call sees committed rows but not what still waits in memory, and it
    // is closed on return so that it holds no lock against the store. The where text goes into the
    // SQL as it is; the default 1 selects every row.
    auto db = engine::Database::connect(file_, {});
    auto s = db->prepare(std::string("SELECT name FROM events WHERE ") + where + " ORDER BY id");
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
  }

  // Must stay declared before file_, whose initialiser uses it: members are initialised in
  // declaration order.
  testing_support::TempDir dir_{"coolfix-queue"};
  fs::path file_ = dir_ / "coolfix.db";
  std::vector<std::string> logs_;
};

// Counts the commits made on this one connection while f runs. The hook's comma expression adds
// one and then yields 0, which lets the commit go on; any other value would turn it into a
// rollback.
int commitsDuring(engine::Database& db, const std::function<void()>& f) {
  int commits = 0;
  sqlite3_commit_hook(
      db.handle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits);
  f();
  // The hook holds the address of a local variable, so it has to be removed before returning.
  sqlite3_commit_hook(db.handle(), nullptr, nullptr);
  return commits;
}

TEST_F(EventQueueTest, NamesAreKeptExactlyAndDurableInOneTransactionAFrame) {
  // Names that careless storage would change: empty, long, with a line break, with a byte that is
  // not UTF-8, with SQL quoting. The one with a nul needs its length of 10 given, or the string
  // would end at the nul.
  const std::vector<std::string> given = {
      "Level_Start_MainMEnu",
      "VYR >> _ExteriorCleaning_1",
      "Interstitial ad was clicked.",
      "",
      std::string(300, 'x'),
      std::string("nul\0inside", 10),
      "bad \xff byte",
      "two\nlines",
      "'); DROP TABLE events; --",
  };
  {
    PersistentStore store(file_, sink());
    EventQueue q(store);
    ASSERT_TRUE(q.durable());
    for (int round = 0; round < 20; ++round)
      for (const auto& n : given) q.push(n, 1.5, "s1");
    EXPECT_TRUE(names().empty()) << "nothing is written before the frame ends";
    EXPECT_TRUE(store.dirty());
    // All 180 events, 20 rounds of 9, must share one commit; a commit per event would make the
    // frame's cost grow with the number of events.
    EXPECT_EQ(commitsDuring(*store.database(), [&] { ASSERT_TRUE(store.flush()); }), 1);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(q.queued(), static_cast<int64_t>(20 * given.size()));
  }
  const auto stored = names();
  ASSERT_EQ(stored.size(), 20 * given.size());
  // The rows repeat the list in push order, so row 10 must equal given[1].
  for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i], given[i % given.size()]) << i;
  EXPECT_TRUE(logs_.empty()) << logText();
}

TEST_F(EventQueueTest, EventsFromManyThreadsArriveOnceEachAndInEachThreadsOrder) {
  SKIP_WITHOUT_THREADS();
  constexpr int threads = 6, perThread = 2000;
  {
    PersistentStore store(file_, sink());
    QueueLimits roomy;
    // Room for all 12000 events, so that the cap drops none and a missing one is a real loss.
    roomy.maxQueued = threads * perThread;
    EventQueue q(store, roomy);
    std::atomic<int> running{threads};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      // The thread number is captured by value because the loop changes t while the threads run.
      pool.emplace_back([&, t] {
        for (int i = 0; i < perThread; ++i) q.push("t" + std::to_string(t) + "-" + std::to_string(i), i, "s");
        --running;
      });
    }
    // The main thread keeps ending frames while the others push.
    while (running > 0) ASSERT_TRUE(store.flush());
    // The threads are joined before the last flush, which takes in whatever was pushed after the
    // loop's final one.
    for (auto& th : pool) th.join();
    ASSERT_TRUE(store.flush());
  }
  // The number expected next from each thread, starting at 0. A repeated event comes out below it
  // and a lost one makes the following event too high, so one comparison finds both.
  std::map<int, int> next;
  for (const auto& n : names()) {
    // From "t3-17" this takes 3, the text between the t and the dash; the next line takes 17.
    const int t = std::stoi(n.substr(1, n.find('-') - 1));
    const int i = std::stoi(n.substr(n.find('-') + 1));
    ASSERT_EQ(i, next[t]) << "thread " << t << " out of order or duplicated";
    next[t] = i + 1;
  }
  // Finds events lost at a thread's end, where no later event would show the gap.
  for (int t = 0; t < threads; ++t) EXPECT_EQ(next[t], perThread) << "thread " << t;
}

TEST_F(EventQueueTest, ABatchKeepsItsIdAndEventsUntilAcknowledgedEvenAcrossRestarts) {
  QueueLimits limits;
  // With five events, the first batch takes e0 to e2 and the second e3 and e4.
  limits.batchSize = 3;
  std::string firstId;
  {
    PersistentStore store(file_, sink());
    EventQueue q(store, limits);
    EventQueue::Reader reader(file_);
    for (int i = 0; i < 5; ++i) q.push("e" + std::to_string(i), i, "s");
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(reader.nextBatch()) << "no batch before one is asked for";
    EXPECT_TRUE(reader.hasUnbatched());

    // The ticket marks this request's place among the queued operations. Once applied() has
    // reached it the request is committed, and before that the reader cannot see the batch.
    const uint64_t ticket = q.requestBatch();
    EXPECT_LT(q.applied(), ticket);
    ASSERT_TRUE(store.flush());
    EXPECT_GE(q.applied(), ticket);
    auto b = reader.nextBatch();
    ASSERT_TRUE(b);
    firstId = b->id;
    EXPECT_EQ(firstId.size(), 32u);
    ASSERT_EQ(b->events.size(), 3u);
    EXPECT_EQ(b->events[0].name, "e0");
    EXPECT_EQ(b->events[2].name, "e2");
    EXPECT_EQ(b->events[1].time, 1.0);

    // Asking again while one is out forms no second batch.
    q.requestBatch();
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(reader.nextBatch()->id, firstId);
  }
  PersistentStore store(file_, sink());
  EventQueue q(store, limits);
  EventQueue::Reader reader(file_);
  // Nothing was requested or flushed since the reopening, so this batch can come only from the
  // file.
  auto again = reader.nextBatch();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, firstId) << "a restart resends the same batch, never a new one";
  ASSERT_EQ(again->events.size(), 3u);

  // The acknowledgement goes before the request. Both are applied by one flush in that order, so
  // the old batch is out of the way when the new one is formed.
  q.acknowledge(firstId, true);
  q.requestBatch();
  ASSERT_TRUE(store.flush());
  auto second = reader.nextBatch();
  ASSERT_TRUE(second);
  EXPECT_NE(second->id, firstId);
  ASSERT_EQ(second->events.size(), 2u);
  EXPECT_EQ(second->events[0].name, "e3");
  // Sent events stay in the table as history; queued() leaves them out and counts e3 and e4.
  EXPECT_EQ(names("state = 1"), (std::vector<std::string>{"e0", "e1", "e2"}));
  EXPECT_EQ(q.queued(), 2);
}

TEST_F(EventQueueTest, EventsNeedNoSyncButABatchAndItsAcknowledgementReachTheDiskBeforeTheUploaderSeesThem) {
  SKIP_WITHOUT_WAL();
  testing_support::WalSyncCounter counter;
  PersistentStore store(file_, sink());
  EventQueue q(store);
  EventQueue::Reader reader(file_);
  // Returns how many disk syncs f and the flush after it caused together.
  auto syncsOf = [&](const std::function<void()>& f) {
    const int before = counter.syncs();
    f();
    EXPECT_TRUE(store.flush());
    return counter.syncs() - before;
  };
  // With a write-ahead log, an unsynced commit survives a crash of the program but may be lost in
  // a power cut. That is accepted for plain events.
  EXPECT_EQ(syncsOf([&] { q.push("a", 1, "s"), q.push("b", 2, "s"); }), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"})) << "unsynced events are still committed";
  uint64_t ticket = 0;
  // A batch needs the sync: if it were sent and then lost in a power cut, its events would be
  // batched again under a new id and could be counted twice.
  EXPECT_EQ(syncsOf([&] { ticket = q.requestBatch(); }), 1);
  EXPECT_GE(q.applied(), ticket);
  auto b = reader.nextBatch();
  ASSERT_TRUE(b);
  // The acknowledgement and the new event share a transaction, so one sync covers both.
  EXPECT_EQ(syncsOf([&] { ticket = q.acknowledge(b->id, true), q.push("c", 3, "s"); }), 1);
  EXPECT_GE(q.applied(), ticket);
  EXPECT_EQ(names("state = 1"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(logs_.empty()) << logText();
}

TEST_F(EventQueueTest, CapDropsTheOldestWaitingEventsCountsThemAndTellsTheNextBatch) {
  QueueLimits limits;
  limits.maxQueued = 5;
  limits.batchSize = 2;
  PersistentStore store(file_, sink());
  EventQueue q(store, limits);
  EventQueue::Reader reader(file_);
  q.push("a", 0, "s");
  q.push("b", 0, "s");
  q.requestBatch();
  ASSERT_TRUE(store.flush());
  const std::string out = reader.nextBatch()->id;
  // With a and b out in a batch, six more make eight, three over the cap of five. The oldest
  // waiting ones, c, d and e, go.
  for (const char* n : {"c", "d", "e", "f", "g", "h"}) q.push(n, 0, "s");
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "f", "g", "h"}))
      << "the batch being sent is kept; the oldest of the rest go";
  EXPECT_EQ(q.dropped(), 3);
  EXPECT_EQ(q.queued(), 5);

  q.acknowledge(out, true);
  q.requestBatch();
  ASSERT_TRUE(store.flush());
  auto next = reader.nextBatch();
  ASSERT_TRUE(next);
  // This batch holds f and g and reports the three drops; the one after it holds h and reports 0.
  EXPECT_EQ(next->dropped, 3);
  q.acknowledge(next->id, true);
  q.requestBatch();
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(reader.nextBatch()->dropped, 0) << "a drop is told once";
}

TEST_F(EventQueueTest, RefusedBatchIsNeverSentAgainAndIsCounted) {
  PersistentStore store(file_, sink());
  EventQueue q(store);
  EventQueue::Reader reader(file_);
  q.push("x", 0, "s");
  q.push("y", 0, "s");
  q.requestBatch();
  ASSERT_TRUE(store.flush());
  const auto b = reader.nextBatch();
  // False means the batch was refused: its two events get state 2 and leave the queue, so the
  // following request finds nothing to batch.
  q.acknowledge(b->id, false);
  q.requestBatch();
  ASSERT_TRUE(store.flush());
  EXPECT_FALSE(reader.nextBatch());
  EXPECT_FALSE(reader.hasUnbatched());
  EXPECT_EQ(q.refused(), 2);
  EXPECT_EQ(q.queued(), 0);
  EXPECT_EQ(names("state = 2"), (std::vector<std::string>{"x", "y"}));
}

TEST_F(EventQueueTest, AFailedTransactionKeepsEventsAndAcknowledgementsInOrder) {
  PersistentStore store(file_, sink());
  EventQueue q(store);
  EventQueue::Reader reader(file_);
  q.push("one", 0, "s");
  q.requestBatch();
  ASSERT_TRUE(store.flush());
  const std::string id = reader.nextBatch()->id;

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, so the store cannot write until the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  q.push("two", 0, "s");
  const uint64_t ticket = q.acknowledge(id, true);
  // A flush that finds the database locked still returns true: the work is kept for later, which
  // waiting() and the unreached ticket show.
  EXPECT_TRUE(store.flush());
  EXPECT_TRUE(store.waiting());
  EXPECT_LT(q.applied(), ticket);
  // Pushed while the earlier work is still held back; it must land behind "two", not overtake it.
  q.push("three", 0, "s");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  ASSERT_TRUE(store.flush());
  EXPECT_GE(q.applied(), ticket);
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(names("state = 1"), (std::vector<std::string>{"one"}));
  EXPECT_EQ(q.queued(), 2);
}

TEST_F(EventQueueTest, SentHistoryIsKeptUpToItsLimit) {
  QueueLimits limits;
  limits.maxKept = 4;
  limits.batchSize = 3;
  PersistentStore store(file_, sink());
  EventQueue q(store, limits);
  EventQueue::Reader reader(file_);
  for (int i = 0; i < 9; ++i) q.push("h" + std::to_string(i), 0, "s");
  for (int round = 0; round < 3; ++round) {
    q.requestBatch();
    ASSERT_TRUE(store.flush());
    // Applied by the next round's flush together with that round's request, so nextBatch then
    // returns a new batch. The third one needs the extra flush after the loop.
    q.acknowledge(reader.nextBatch()->id, true);
  }
  ASSERT_TRUE(store.flush());
  // All nine have been sent and four may be kept, so h0 to h4 are deleted.
  EXPECT_EQ(names(), (std::vector<std::string>{"h5", "h6", "h7", "h8"}));
}

TEST_F(EventQueueTest, OldEventLogIsQueuedOnceWithItsTimesAndKept) {
  const fs::path jsonl = dir_ / "events.jsonl";
  // Five lines, of which three can be read; one is not JSON and the last breaks off in mid-name,
  // as an interrupted write leaves it.
  const std::string old =
      "{\"name\":\"Level_Start_MainMEnu\",\"time\":1712345678.5,\"session\":\"old-1\"}\n"
      "{\"name\":\"VYR >> _ExteriorCleaning_1\",\"time\":1712345690.25,\"session\":\"old-1\"}\n"
      "not json at all\n"
      "{\"name\":\"Level_Start_MainMEnu\",\"time\":1712349999,\"session\":\"old-2\"}\n"
      "{\"name\":\"cut sho";
  std::ofstream(jsonl, std::ios::binary) << old;
  {
    PersistentStore store(file_, sink());
    EventQueue q(store, {}, jsonl);
    // The import happens in the constructor: the events count as queued before any flush.
    EXPECT_EQ(q.queued(), 3);
  }
  // The same name appears twice and both stay, so events are not merged by name.
  EXPECT_EQ(names(), (std::vector<std::string>{"Level_Start_MainMEnu", "VYR >> _ExteriorCleaning_1",
                                               "Level_Start_MainMEnu"}));
  {
    // Closed before the store opens again: without a write-ahead log a reader open elsewhere keeps writers
    // out.
    auto db = engine::Database::connect(file_, {});
    auto s = db->prepare("SELECT time, session FROM events ORDER BY id");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.real(0), 1712345678.5);
    EXPECT_EQ(s.text(1), "old-1");
  }
  EXPECT_FALSE(fs::exists(jsonl));
  // The old log is renamed, not deleted, and its content stays byte for byte.
  std::ifstream kept(dir_ / "events.jsonl.imported", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), old);
  ASSERT_EQ(logs_.size(), 1u) << logText();
  EXPECT_NE(logs_[0].find("2 unreadable lines skipped"), std::string::npos) << logs_[0];

  // The same log turning up again is not queued twice.
  std::ofstream(jsonl, std::ios::binary) << old;
  PersistentStore store(file_, sink());
  EventQueue q(store, {}, jsonl);
  EXPECT_EQ(q.queued(), 3);
}

// Another program holds the write lock while the game starts and for its first frames: the events wait in
// memory and go in with the first frame that gets the lock, on a save made before and on a fresh data dir.
TEST_F(EventQueueTest, ALockHeldAcrossStartUpKeepsTheEventsUntilALaterFrame) {
  for (const bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "an existing save" : "a fresh data dir");
    fs::remove(file_);
    // The side files go with the database; a leftover write-ahead log must not meet the new file
    // of the second pass.
    fs::remove(fs::path(file_) += "-wal");
    fs::remove(fs::path(file_) += "-shm");
    // This temporary store is closed at the end of the statement, which leaves a finished save
    // with one value in it.
    if (existing) PersistentStore(file_, sink()).setInt("coins", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
      PersistentStore store(file_, sink());
      EventQueue q(store);
      ASSERT_TRUE(q.durable());
      q.push("during", 1, "s");
      // A flush runs in both passes because it stands first in the condition, but its result
      // matters only for an existing save; on a fresh data dir it may fail while the lock is held.
      for (int frame = 0; frame < 18; ++frame) EXPECT_FALSE(!store.flush() && existing) << frame;
      sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
      q.push("after", 2, "s");
      // A store that met a lock need not retry on the very next frame, so the loop allows as many
      // frames as its longest wait before giving up.
      int frames = 0;
      while (store.dirty() && frames++ <= PersistentStore::RETRY_FRAMES_AT_MOST) store.flush();
      EXPECT_FALSE(store.dirty());
      EXPECT_EQ(q.queued(), 2);
      EXPECT_EQ(store.getInt("coins"), existing ? 1 : 0);
    }
    sqlite3_close(other);
    EXPECT_EQ(names(), (std::vector<std::string>{"during", "after"}));
  }
}

// Two games started at once on one data dir: the second starts while the first is paused between reading
// whether the old log was imported and writing it. The log goes in once.
TEST_F(EventQueueTest, TwoStartsAtOnceImportTheOldEventLogOnce) {
  const fs::path jsonl = dir_ / "events.jsonl";
  {
    std::ofstream out(jsonl, std::ios::binary);
    for (int i = 0; i < 100; ++i)
      out << R"({"name":"e)" << i << R"(","time":1,"session":"old"})"
          << "\n";
  }
  // Declared outside the hook so that the second start stays open beside the first and can be
  // checked after it.
  std::unique_ptr<PersistentStore> secondStore;
  std::unique_ptr<EventQueue> secondQueue;
  bool paused = false;
  EventQueue::setPauseHook([&](std::string_view point) {
    // The second queue reaches the same pause point in its own constructor. The exchange returns
    // true by then and ends the hook there; otherwise each start would open another without end.
    // Other points return before the flag is touched.
    if (point != "events.jsonl read" || std::exchange(paused, true)) return;
    secondStore = std::make_unique<PersistentStore>(file_, sink());
    secondQueue = std::make_unique<EventQueue>(*secondStore, QueueLimits{}, jsonl);
    secondStore->flush();
  });
  {
    PersistentStore store(file_, sink());
    EventQueue q(store, {}, jsonl);
    // The hook is shared by all queues and refers to this test's local variables, so it is cleared
    // as soon as the first start is through.
    EventQueue::setPauseHook({});
    ASSERT_TRUE(secondStore) << "the first start never reached the pause";
    // 100 and not 200: the first start must notice that the log went in during its pause.
    EXPECT_EQ(q.queued(), 100);
  }
  ASSERT_TRUE(secondStore->flush());
  EXPECT_EQ(secondQueue->queued(), 100);
  // The queue was built on the store, so it goes first.
  secondQueue.reset();
  secondStore.reset();
  EXPECT_EQ(names().size(), 100u);
}

TEST_F(EventQueueTest, WithoutADatabaseNothingIsQueued) {
  // A store made without a file has no database. The push is then ignored and leaves the store
  // clean, so no flush is asked for that could never write.
  PersistentStore memoryOnly;
  EventQueue q(memoryOnly);
  EXPECT_FALSE(q.durable());
  q.push("x", 0, "s");
  EXPECT_FALSE(memoryOnly.dirty());
}

}  // namespace
