/*
 * Drives PersistentStore on real files in a temp folder: round trips, damaged and deleted
 * databases, a lock held elsewhere, frame writers, disk syncs, the import of an old JSON save, and
 * kills in the middle of saving. The fixture gathers log lines through sink(), and tests judge a
 * store by what flush() and dirty() answer, by what a second store on the same file reads, and by
 * the number of errors logged. The inner braces matter: they end a store, whose destructor saves,
 * before the next one opens the file.
 */
#include "engine/persistent_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/threads.h"
#include "support/wal_sync_counter.h"

namespace {

namespace fs = std::filesystem;
using engine::PersistentStore;

struct LogLine {
  std::string level;
  std::string text;
};

// gtest builds a new fixture for each test, so folder and log start empty. A test that counts
// lines per case in a loop has to clear logs_ itself.
class PersistentStoreTest : public ::testing::Test {
 protected:
  // The function captures the fixture, so a store must end before it does. Stores are local to the
  // tests, so even a line logged from a store's destructor finds logs_ alive.
  PersistentStore::LogFn sink() {
    return [this](std::string_view level, std::string_view text) {
      logs_.push_back({std::string(level), std::string(text)});
    };
  }

  // Replaces what the file held. The temporary stream closes at the end of the statement, so the
  // bytes can be read back on return.
  static void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // A missing file reads as an empty string, so a comparison with this result proves little unless
  // the expected bytes are known not to be empty.
  static std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // += extends the file name, where / would begin a new path component: "coolfix.db" with "-wal"
  // becomes "coolfix.db-wal".
  static fs::path withSuffix(fs::path p, std::string_view suffix) {
    p += std::string(suffix);
    return p;
  }

  std::string logText() const {
    std::string all;
    for (const auto& l : logs_) all += "[" + l.level + "] " + l.text + "\n";
    return all;
  }

  // Counts the "error" level alone; info lines, and the line about a save that waits, are left
  // out.
  int errors() const {
    int n = 0;
    for (const auto& l : logs_) n += l.level == "error";
    return n;
  }

  testing_support::TempDir dir_{"coolfix-store"};
  std::vector<LogLine> logs_;
};

TEST_F(PersistentStoreTest, FreshInstallServesDefaultsWithoutLogging) {
  // The folder does not exist yet, so a database that opens below shows that the store made it.
  const fs::path file = dir_ / "nested" / "coolfix.db";
  {
    PersistentStore store(file, sink());
    EXPECT_EQ(store.getInt("coins"), 0);
    EXPECT_EQ(store.getString("coins"), "");
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.flush());
    EXPECT_NE(store.database(), nullptr);
  }
  EXPECT_TRUE(logs_.empty()) << logText();

  // Without a path there is no database: flush() succeeds and clears the dirty state, and the
  // values live as long as the store.
  PersistentStore memoryOnly;
  memoryOnly.setInt("coins", 3);
  EXPECT_TRUE(memoryOnly.dirty());
  EXPECT_TRUE(memoryOnly.flush());
  EXPECT_FALSE(memoryOnly.dirty());
  EXPECT_EQ(memoryOnly.getInt("coins"), 3);
  EXPECT_EQ(memoryOnly.database(), nullptr);
}

TEST_F(PersistentStoreTest, ValuesRoundTripAcrossInstancesByteForByte) {
  // The explicit lengths keep the NUL bytes, at which a plain literal would end. The split literal
  // stops \xaf from taking in the d after it, which is a hex digit too. The key with quotes would
  // break a statement that had it pasted in as text.
  const std::vector<std::pair<std::string, int>> ints = {
      {"coins", 125},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"zero", 0},
      {"", -1},
      {"quote\"key'; DROP TABLE ints; --", 7},
      {"fr\xc3\xaf"
       "dge",
       42},
      {std::string("n\0ul", 4), 5},
  };
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"name", "Frosty"},
      {"empty", ""},
      {"escapes", "a \"quoted\" back\\slash\nnew line\ttab"},
      {"unicode", "\xe2\x9d\x84 k\xc3\xbchlschrank"},
      {"nul", std::string("a\0b", 3)},
      {"invalid utf-8", "bad \xff byte"},
  };
  const fs::path file = dir_ / "data" / "coolfix.db";
  {
    PersistentStore store(file, sink());
    for (const auto& [k, v] : ints) store.setInt(k, v);
    for (const auto& [k, v] : strings) store.setString(k, v);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
  }
  PersistentStore reloaded(file, sink());
  for (const auto& [k, v] : ints) EXPECT_EQ(reloaded.getInt(k), v) << "int key '" << k << "'";
  for (const auto& [k, v] : strings) EXPECT_EQ(reloaded.getString(k), v) << "string key '" << k << "'";
  // As C strings this key and the stored "n\0ul" are both "n", so a lookup that stopped at the NUL
  // would answer 5.
  EXPECT_EQ(reloaded.getInt(std::string("n\0", 2)), 0) << "a key is matched on all its bytes";
  EXPECT_FALSE(reloaded.dirty());
  EXPECT_TRUE(logs_.empty()) << logText();
}

TEST_F(PersistentStoreTest, IntsAndStringsAreSeparateKeySpaces) {
  const fs::path file = dir_ / "coolfix.db";
  {
    PersistentStore store(file, sink());
    store.setInt("level", 4);
    store.setString("level", "four");
    store.setString("onlyString", "x");
    // The key exists as a string, yet the int lookup gives the int default, here and again after
    // the reload.
    EXPECT_EQ(store.getInt("onlyString"), 0);
  }
  PersistentStore reloaded(file, sink());
  EXPECT_EQ(reloaded.getInt("level"), 4);
  EXPECT_EQ(reloaded.getString("level"), "four");
  EXPECT_EQ(reloaded.getInt("onlyString"), 0);
  EXPECT_EQ(reloaded.getString("onlyString"), "x");
}

TEST_F(PersistentStoreTest, DirtyTracksUnsavedChangesAndDestructorSavesThem) {
  const fs::path file = dir_ / "coolfix.db";
  {
    PersistentStore store(file, sink());
    store.setInt("coins", 5);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());

    store.setInt("coins", 5);
    EXPECT_FALSE(store.dirty()) << "rewriting the stored value is not a change";
    store.setString("name", "");
    EXPECT_TRUE(store.dirty()) << "a first write of a key is a change even if it equals the default";
    ASSERT_TRUE(store.flush());
    // No flush follows, so 6 can reach the file only through the store's destructor.
    store.setInt("coins", 6);
  }
  PersistentStore reloaded(file, sink());
  EXPECT_EQ(reloaded.getInt("coins"), 6);
  EXPECT_TRUE(logs_.empty()) << logText();
}

// A database with a few keys, as a player's would be, to damage in different ways.
std::string healthyDatabaseBytes(const fs::path& scratch) {
  {
    // The store must close before the file is read: recent commits can still sit in the
    // write-ahead log, and closing the last connection copies them into the main file. The 400
    // values of 200 bytes come to 80000 bytes, enough for many pages.
    PersistentStore store(scratch, [](std::string_view, std::string_view) {});
    for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
  }
  std::ifstream in(scratch, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(PersistentStoreTest, DamagedDatabasesAreMovedAsideWithOneErrorAndDefaultsServed) {
  const std::string healthy = healthyDatabaseBytes(dir_ / "healthy.db");
  // More than two pages of 4096 bytes, so the loop below has pages past the first to damage.
  ASSERT_GT(healthy.size(), 8192u);
  std::string badPage = healthy;
  // Scribble over the header of every page past the first: b-tree pages SQLite must refuse.
  for (std::size_t page = 4096; page < badPage.size(); page += 4096)
    for (std::size_t i = page; i < page + 12; ++i) badPage[i] = static_cast<char>(0xA5);
  // A schema format this SQLite does not know (header offset 44, 1 to 4 are valid): not a save the game can
  // use.
  std::string unknownFormat = healthy;
  // The field is a big-endian number of four bytes at 44 to 47, so its lowest byte is at 47 and
  // the format becomes 9.
  unknownFormat[47] = 9;
  struct Case {
    const char* label;
    std::string bytes;
  };
  // The garbage starts with a NUL byte, so its length of 12 has to be given or the string would
  // begin empty. The cut at 100 leaves exactly SQLite's file header and none of the first page's
  // content.
  const std::vector<Case> cases = {
      {"garbage bytes", std::string("\x00\xff\x13\x88garbage\x7f", 12) + std::string(5000, 'x')},
      {"an unsupported file format", unknownFormat},
      {"a text file", "{\"version\":1,\"ints\":{}}\n"},
      {"header only, cut short", healthy.substr(0, 100)},
      {"a damaged page", badPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    logs_.clear();
    const fs::path caseDir = dir_ / c.label;
    fs::create_directories(caseDir);
    const fs::path file = caseDir / "coolfix.db";
    writeBytes(file, c.bytes);

    {
      PersistentStore store(file, sink());
      EXPECT_EQ(store.getString("key1"), "");
      ASSERT_EQ(errors(), 1) << logText();
      EXPECT_NE(logs_[0].text.find(file.string()), std::string::npos) << logs_[0].text;
      EXPECT_NE(logs_[0].text.find("moved aside to " + withSuffix(file, ".corrupt-1").string()),
                std::string::npos)
          << logs_[0].text;
      EXPECT_NE(logs_[0].text.find("starting from defaults"), std::string::npos) << logs_[0].text;
      // The copy must hold the damaged bytes unchanged: moving aside repairs nothing and drops
      // nothing.
      EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-1")), c.bytes);
      store.setInt("coins", 9);
    }
    // The 9 was saved by the destructor into the replacement file. The error count staying at one
    // shows that this file opens without complaint.
    PersistentStore reloaded(file, sink());
    EXPECT_EQ(reloaded.getInt("coins"), 9);
    EXPECT_EQ(errors(), 1) << logText();
  }
}

// The journal of a damaged file holds that file's last commits: it goes aside with it, and the new
// database starts without it.
TEST_F(PersistentStoreTest, ADamagedDatabaseGoesAsideWithItsJournal) {
  SKIP_WITHOUT_WAL();
  const fs::path file = dir_ / "coolfix.db";
  const std::string healthy = healthyDatabaseBytes(file);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  // Closing the last connection normally copies the log into the database and deletes it. With
  // that switched off, the row inserted below stays in the -wal file alone.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(raw, "INSERT INTO ints VALUES('inJournal', 5)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  const std::string journal = readBytes(withSuffix(file, "-wal"));
  // A missing file would read as empty too, and the comparison further down would then match
  // nothing with nothing.
  ASSERT_FALSE(journal.empty());
  std::string damaged = healthy;
  for (std::size_t page = 4096; page < damaged.size(); page += 4096)
    for (std::size_t i = page; i < page + 12; ++i) damaged[i] = static_cast<char>(0xA5);
  // Overwrites the main file only; the log with 'inJournal' stays beside it for the store to find.
  writeBytes(file, damaged);

  {
    PersistentStore store(file, sink());
    EXPECT_EQ(errors(), 1) << logText();
    EXPECT_EQ(store.getInt("inJournal"), 0);
    EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-1-wal")), journal) << "the journal went aside whole";
    store.setInt("coins", 3);
  }
  PersistentStore reloaded(file, sink());
  EXPECT_EQ(reloaded.getInt("coins"), 3);
  EXPECT_EQ(reloaded.getInt("inJournal"), 0);
  EXPECT_EQ(errors(), 1) << logText();
}

// The data folder, or one of the database's files, deleted while the game runs: the next save finds out,
// says so, and writes everything the game holds into a new file; that save counts as failed.
TEST_F(PersistentStoreTest, ADatabaseFileDeletedWhileRunningIsWrittenAgainWithEverything) {
  // Apart from "the folder", each entry is a suffix for withSuffix, so the empty one stands for
  // coolfix.db itself.
  for (const char* gone : {"the folder", "", "-wal", "-shm"}) {
    SCOPED_TRACE(*gone ? gone : "coolfix.db");
    // A rollback journal (the browser build's) leaves no log or shared-memory file to lose.
    if (*gone == '-' && !testing_support::WalSyncCounter::hasLog()) continue;
    logs_.clear();
    const fs::path folder = dir_ / "data";
    fs::remove_all(folder);
    const fs::path file = folder / "coolfix.db";
    {
      PersistentStore store(file, sink());
      store.setInt("Level2Lock", 1);
      store.setString("AdPosition", "TopLeft");
      ASSERT_TRUE(store.flush());
      if (std::string_view(gone) == "the folder")
        fs::remove_all(folder);
      else
        fs::remove(withSuffix(file, gone));
      // Gives the next flush something to write. The two values above were saved before the loss
      // and are no longer unsaved changes, so they come back only if the store writes out all it
      // holds.
      store.setInt("coins", 4);
      EXPECT_FALSE(store.flush()) << "saves made into a lost file are no saves";
      ASSERT_EQ(errors(), 1) << logText();
      EXPECT_NE(logs_[0].text.find("while the game runs"), std::string::npos) << logText();
      // The very next save works, without a wait and without a second error line.
      EXPECT_TRUE(store.flush());
    }
    PersistentStore reloaded(file, sink());
    EXPECT_EQ(reloaded.getInt("Level2Lock"), 1);
    EXPECT_EQ(reloaded.getString("AdPosition"), "TopLeft");
    EXPECT_EQ(reloaded.getInt("coins"), 4);
    EXPECT_EQ(errors(), 1) << logText();
  }
}

TEST_F(PersistentStoreTest, MovedAsideCopiesTakeTheFirstFreeNumber) {
  const fs::path file = dir_ / "coolfix.db";
  writeBytes(withSuffix(file, ".corrupt-1"), "older one");
  writeBytes(withSuffix(file, ".corrupt-3"), "older three");
  // With 1 and 3 taken, the first damaged file becomes 2. The second finds 1, 2 and 3 taken and
  // becomes 4, so an earlier copy is not overwritten.
  for (const char* expected : {".corrupt-2", ".corrupt-4"}) {
    SCOPED_TRACE(expected);
    writeBytes(file, std::string(4096, 'z'));
    PersistentStore store(file, sink());
    EXPECT_EQ(readBytes(withSuffix(file, expected)), std::string(4096, 'z'));
  }
  EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-1")), "older one");
  EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-3")), "older three");
}

TEST_F(PersistentStoreTest, UnusableFolderKeepsValuesInMemoryUntilASaveSucceeds) {
  // A plain file stands where the folder should be, so no database can be made below it. Unlike a
  // folder without write permission, this also stops a test run as root.
  const fs::path blocker = dir_ / "blocker";
  const fs::path file = blocker / "coolfix.db";
  writeBytes(blocker, "I am a file");
  PersistentStore store(file, sink());
  EXPECT_EQ(store.database(), nullptr);
  EXPECT_GE(errors(), 1) << logText();
  store.setInt("coins", 77);
  store.setString("name", "kept");
  EXPECT_FALSE(store.flush());
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.getInt("coins"), 77);
  // Counted after the first failed flush, so the 500 further failures must add no error at all.
  const int told = errors();
  for (int frame = 0; frame < 500; ++frame) EXPECT_FALSE(store.flush());
  EXPECT_EQ(errors(), told) << "a failure goes on without a line a frame: " << logText();

  fs::remove(blocker);
  // Counts the flush that succeeds as well: a success at the first try leaves 1 and fails the
  // second check below. The bound ends the loop at RETRY_FRAMES_AT_MOST + 1 if the store never
  // recovers, so the test fails instead of hanging.
  int frames = 1;
  while (!store.flush() && frames <= PersistentStore::RETRY_FRAMES_AT_MOST) ++frames;
  EXPECT_LE(frames, PersistentStore::RETRY_FRAMES_AT_MOST) << "tried again within its longest step";
  EXPECT_GT(frames, 1) << "not reopened at every frame";
  EXPECT_FALSE(store.dirty());
  PersistentStore reloaded(file, sink());
  EXPECT_EQ(reloaded.getInt("coins"), 77);
  EXPECT_EQ(reloaded.getString("name"), "kept");
}

// Another connection (another process, or a stuck reader turned writer) holding the write lock: the frames go
// on without waiting for it, saying so once, and the last flush cannot claim the saves went in.
TEST_F(PersistentStoreTest, SaveBlockedByAnotherWriterWaitsInMemoryAndGoesInAtALaterFrame) {
  const fs::path file = dir_ / "coolfix.db";
  PersistentStore store(file, sink());
  store.setInt("coins", 1);
  ASSERT_TRUE(store.flush());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once. A plain BEGIN would take none until its first
  // statement, and the store's save would go through.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store.setInt("coins", 2);
  store.setString("name", "after");
  logs_.clear();
  for (int frame = 0; frame < 30; ++frame) {
    // True does not mean saved here: a save that waits for a lock is no failure. waiting() and
    // dirty() are what tell a caller that the values are still in memory only.
    ASSERT_TRUE(store.flush()) << "frame " << frame;
    EXPECT_TRUE(store.waiting());
    EXPECT_TRUE(store.dirty());
  }
  EXPECT_EQ(logs_.size(), 1u) << "one line for the whole wait: " << logText();
  EXPECT_EQ(errors(), 0) << logText();
  // The same lock that plain flushes took in their stride is an error here, since no later frame
  // will come to try again.
  EXPECT_FALSE(store.flushAtClose()) << "a lock that outlasts the close wait is a failed save";
  EXPECT_EQ(errors(), 1) << logText();
  // The lock has to go before the next flush, which then writes both changes held back since the
  // wait began.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(store.waiting());
  EXPECT_FALSE(store.dirty());
  PersistentStore reloaded(file, sink());
  EXPECT_EQ(reloaded.getInt("coins"), 2);
  EXPECT_EQ(reloaded.getString("name"), "after");
}

// A frame writer that adds one row per flush, and can be told to fail.
class CountingWriter : public PersistentStore::FrameWriter {
 public:
  // The store asks this in dirty() as well, so waiting rows count as unsaved changes even when no
  // key was set.
  bool pending() const override { return rows > 0; }
  bool needsSync() const override { return sync; }
  // Runs inside the transaction that also carries the keys, so returning false must undo both. The
  // sync flag is noted before the failure check, so a failed attempt leaves an entry too.
  bool write(engine::Database& db, bool synced) override {
    wroteSynced.push_back(synced);
    if (fail) return false;
    db.exec("CREATE TABLE IF NOT EXISTS t(x)", "create t");
    for (int i = 0; i < rows; ++i) db.exec("INSERT INTO t VALUES(1)", "insert");
    return true;
  }
  void done(bool committed) override {
    outcomes.push_back(committed);
    // Rows are given up only once they are committed. After a failure they stay pending, and the
    // next flush writes them again.
    if (committed) rows = 0;
  }
  int rows = 0;
  bool fail = false;
  bool sync = true;
  std::vector<bool> outcomes, wroteSynced;
};

// Uses a connection of its own, so it sees committed rows only. db is declared before the
// statement and so outlives it; -1 means the query gave no row.
int64_t rowsOfT(const fs::path& file) {
  auto db = engine::Database::connect(file, {});
  auto s = db->prepare("SELECT count(*) FROM t");
  return s.step() ? s.int64(0) : -1;
}

TEST_F(PersistentStoreTest, FrameWritersShareTheKeysTransaction) {
  const fs::path file = dir_ / "coolfix.db";
  PersistentStore store(file, sink());
  CountingWriter w;
  store.addFrameWriter(&w);
  EXPECT_FALSE(store.dirty());
  w.rows = 3;
  EXPECT_TRUE(store.dirty()) << "a writer's work alone makes the store dirty";
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(rowsOfT(file), 3);

  // One key and two rows go into the same failing flush, so the key's old value of 0 in the file
  // shows that the transaction is shared.
  store.setInt("coins", 4);
  w.rows = 2;
  w.fail = true;
  EXPECT_FALSE(store.flush());
  EXPECT_EQ(PersistentStore(file, {}).getInt("coins"), 0)
      << "a failed writer must take the keys down with it";
  EXPECT_EQ(rowsOfT(file), 3);
  w.fail = false;
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(PersistentStore(file, {}).getInt("coins"), 4);
  // 3 rows from the first flush and 2 from the retry; had the failed attempt left any behind,
  // there would be more.
  EXPECT_EQ(rowsOfT(file), 5);
  EXPECT_EQ(w.outcomes, (std::vector<bool>{true, false, true}));
  // w is declared after the store and is destroyed first, so it has to be taken out before the
  // store's destructor saves for the last time.
  store.removeFrameWriter(&w);
}

TEST_F(PersistentStoreTest, SavesReachTheDiskWithTheirCommitAndWorkThatNeedNotWaitsAtMostUntilClose) {
  SKIP_WITHOUT_WAL();
  const fs::path file = dir_ / "coolfix.db";
  testing_support::WalSyncCounter counter;
  // Held by pointer so that the test can close the store at a chosen moment and count the syncs of
  // closing alone.
  auto store = std::make_unique<PersistentStore>(file, sink());
  CountingWriter w;
  store->addFrameWriter(&w);
  struct Frame {
    const char* what;
    int key;  // 0: no key written
    int rows;
    bool writerNeedsSync;
    bool synced;
    const char* text = nullptr;  // a string save
  };
  // Order matters, as several rows test what follows a commit that did not sync. The keys 1 and 2
  // differ because setting the stored value again would be no change and nothing would be saved.
  const Frame frames[] = {
      {"analytics alone", 0, 2, false, false},
      {"a save after a commit that did not sync", 1, 0, false, true},
      {"analytics alone again", 0, 1, false, false},
      {"a save with analytics", 2, 1, false, true},
      {"a writer that needs the disk", 0, 1, true, true},
      {"analytics alone before a string save", 0, 1, false, false},
      {"a string save alone", 0, 0, false, true, "TopLeft"},
      {"analytics alone, last before closing", 0, 1, false, false},
  };
  int64_t rows = 0;
  // A saved key or string asks for a sync whatever the writer says; rows alone get one only if
  // needsSync() is true. In the fourth frame the key 2 comes with one row and sync is false, yet
  // one sync is expected and the writer is told true.
  for (const Frame& f : frames) {
    if (f.key) store->setInt("coins", f.key);
    if (f.text) store->setString("AdPosition", f.text);
    w.rows = f.rows;
    w.sync = f.writerNeedsSync;
    rows += f.rows;
    const int before = counter.syncs();
    ASSERT_TRUE(store->flush()) << f.what;
    // One sync covers the whole frame, keys and rows together, as they share one commit.
    EXPECT_EQ(counter.syncs() - before, f.synced ? 1 : 0) << f.what;
    if (f.rows) {
      EXPECT_EQ(w.wroteSynced.back(), f.synced) << f.what << ": the writer is told how its work commits";
    }
    EXPECT_EQ(rowsOfT(file), rows) << f.what << ": committed work is in the file for every reader";
  }
  store->removeFrameWriter(&w);
  // Another connection, as the uploader's, keeps SQLite from checkpointing the log when the store closes.
  auto reader = engine::Database::connect(file, {});
  auto count = reader->prepare("SELECT count(*) FROM t");
  // SQLite opens the file for real at the first use, so a connection that had read nothing would
  // not hold the log.
  ASSERT_TRUE(count.step());
  ASSERT_EQ(count.int64(0), rows);
  // Ends the read but leaves the connection open, which is enough to keep the log from being
  // removed.
  count.reset();
  const int before = counter.syncs();
  // The last frame committed its row without a sync, so closing has that one sync left to do.
  store.reset();
  EXPECT_EQ(counter.syncs() - before, 1) << "closing puts what did not sync on the disk";
  EXPECT_EQ(PersistentStore(file, {}).getInt("coins"), 2);
  EXPECT_TRUE(logs_.empty()) << logText();
}

TEST_F(PersistentStoreTest, IdleFramesCommitNothingAndPutOverdueAnalyticsOnTheDisk) {
  SKIP_WITHOUT_WAL();
  const fs::path file = dir_ / "coolfix.db";
  testing_support::WalSyncCounter counter;
  PersistentStore store(file, sink());
  CountingWriter w;
  store.addFrameWriter(&w);
  w.rows = 1;
  // Lets the row commit without a sync. Once committed it is no longer pending, so the flushes
  // below have nothing to write.
  w.sync = false;
  ASSERT_TRUE(store.flush());
  // Taken after the first commit, so the checks below see only what the idle frames do.
  const auto commits = store.commits().any;
  const int before = counter.syncs();
  for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(store.flush());
  EXPECT_EQ(store.commits().any, commits) << "an idle frame runs no transaction";
  EXPECT_EQ(counter.syncs(), before) << "the analytics are not overdue yet";
  // A real wait, 50 ms past the limit, as the store measures the age of unsynced work by time and
  // not by frames.
  std::this_thread::sleep_for(PersistentStore::UNSYNCED_AT_MOST + std::chrono::milliseconds(50));
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(counter.syncs() - before, 1) << "an idle frame puts overdue analytics on the disk";
  // The overdue sync pushes out the log as it stands and needs no transaction, so the count of
  // commits does not move.
  EXPECT_EQ(store.commits().any, commits);
  store.removeFrameWriter(&w);
}

TEST_F(PersistentStoreTest, OldJsonSaveIsImportedOnceAndKept) {
  const fs::path json = dir_ / "prefs.json";
  const fs::path file = dir_ / "coolfix.db";
  const std::string old =
      R"({"version":1,"ints":{"Level2Lock":1,"RemoveAds":0,"showBanner1":5},"strings":{"AdPosition":"TopLeft"}})";
  writeBytes(json, old);
  // Cut off in the middle of a word, like a save that was interrupted. Its Level3Lock is legible,
  // which is why the check below asks for that key.
  writeBytes(withSuffix(json, ".tmp"), R"({"version":1,"ints":{"Level3Lock":1},"str)");
  {
    PersistentStore store(file, sink(), json);
    EXPECT_EQ(store.getInt("Level2Lock"), 1);
    EXPECT_EQ(store.getInt("showBanner1"), 5);
    EXPECT_EQ(store.getInt("Level3Lock"), 0) << "a half-written temp file is never authoritative";
    EXPECT_EQ(store.getString("AdPosition"), "TopLeft");
    // The import is saved by the time the constructor returns; nothing of it waits for a flush.
    EXPECT_FALSE(store.dirty());
    // 1 differs from the imported 5 and from the 3 in the file written later, so the last reads
    // can tell which source won.
    store.setInt("showBanner1", 1);
  }
  EXPECT_FALSE(fs::exists(json));
  EXPECT_FALSE(fs::exists(withSuffix(json, ".tmp")));
  EXPECT_EQ(readBytes(withSuffix(json, ".imported")), old) << "the old save is kept as it was";
  ASSERT_EQ(logs_.size(), 1u) << logText();
  EXPECT_EQ(logs_[0].level, "info");

  // A prefs.json that turns up again later (a restored backup) must not roll the save back.
  writeBytes(json, R"({"version":1,"ints":{"Level2Lock":0,"showBanner1":3},"strings":{}})");
  PersistentStore again(file, sink(), json);
  EXPECT_EQ(again.getInt("Level2Lock"), 1);
  EXPECT_EQ(again.getInt("showBanner1"), 1);
  // The late file is left where it is, neither imported nor renamed.
  EXPECT_TRUE(fs::exists(json));
}

TEST_F(PersistentStoreTest, DatabaseKeysWinOverAnOldSaveImportedLater) {
  const fs::path json = dir_ / "prefs.json";
  const fs::path file = dir_ / "coolfix.db";
  {
    PersistentStore store(file, sink());
    store.setInt("Level2Lock", 1);
  }
  // The two sources disagree on Level2Lock, where the database's 1 must win over 0. Level3Lock is
  // in the old save alone and is still taken over: the import merges key by key.
  writeBytes(json, R"({"version":1,"ints":{"Level2Lock":0,"Level3Lock":1},"strings":{}})");
  PersistentStore store(file, sink(), json);
  EXPECT_EQ(store.getInt("Level2Lock"), 1);
  EXPECT_EQ(store.getInt("Level3Lock"), 1);
}

TEST_F(PersistentStoreTest, UnreadableOldSaveIsSetAsideWithAnError) {
  // The value alone proves little for 4294967296, which is 2^32 and would become 0, the default,
  // if cut to 32 bits; the error count shows the refusal. In the truncated file coins is complete
  // before the cut, yet none of it may be used.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"truncated JSON", R"({"version":1,"ints":{"coins":12},"strings":{"na)"},
      {"future version", R"({"version":2,"ints":{},"strings":{}})"},
      {"text inside ints", R"({"version":1,"ints":{"coins":"12"},"strings":{}})"},
      {"int beyond 32 bits", R"({"version":1,"ints":{"coins":4294967296},"strings":{}})"},
  };
  for (const auto& [label, bytes] : cases) {
    SCOPED_TRACE(label);
    logs_.clear();
    const fs::path caseDir = dir_ / label;
    fs::create_directories(caseDir);
    const fs::path json = caseDir / "prefs.json";
    writeBytes(json, bytes);
    PersistentStore store(caseDir / "coolfix.db", sink(), json);
    EXPECT_EQ(store.getInt("coins"), 0);
    ASSERT_EQ(errors(), 1) << logText();
    EXPECT_NE(logs_[0].text.find(json.string()), std::string::npos) << logs_[0].text;
    EXPECT_EQ(readBytes(withSuffix(json, ".corrupt-1")), bytes);
    EXPECT_FALSE(fs::exists(json));
  }
}

// The child saves a consistent snapshot (counter, its text, a padding block) as fast as it can;
// every SIGKILL must leave exactly one whole snapshot on disk, never a mix or a broken file.
TEST_F(PersistentStoreTest, KilledWhileSavingLeavesTheOldOrTheNewContent) {
  SKIP_WITHOUT_THREADS();
  const fs::path file = dir_ / "coolfix.db";
  // 32 KiB spread over several database pages, so a save written only in part would show as a mix.
  // The letter changes with the counter, so the block can be matched to it.
  constexpr std::size_t padSize = 32 * 1024;
  const auto pad = [](int k) { return std::string(padSize, static_cast<char>('a' + k % 26)); };
  {
    PersistentStore seed(file, sink());
    seed.setInt("counter", 0);
    seed.setString("echo", "0");
    seed.setString("pad", pad(0));
    ASSERT_TRUE(seed.flush());
  }

  std::mt19937 rng(20240613);
  // Slow machines and sanitizer builds take longer per save: widen the window until saves land.
  int maxDelayUs = 6000;
  int previous = 0;
  int advanced = 0;
  constexpr int rounds = 100;
  for (int round = 0; round < rounds; ++round) {
    // No store is open in the parent here: seed ended at its brace and loaded ends with each
    // round. An SQLite connection must not be carried across a fork.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
      PersistentStore child(file, [](std::string_view, std::string_view) {});
      // Has no end, so the child can leave only by the signal and never runs on into the parent's
      // checks. Starting at previous + 1 keeps the counter rising from round to round.
      for (int k = previous + 1;; ++k) {
        child.setInt("counter", k);
        child.setString("echo", std::to_string(k));
        child.setString("pad", pad(k));
        child.flush();
      }
    }
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxDelayUs)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Once the child is reaped its file locks are gone, so the store opened below cannot meet
    // them.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own in round " << round;

    logs_.clear();
    // Opening is the recovery under test: a commit cut short at the end of the log has to be
    // dropped silently, without an error line or a file moved aside.
    PersistentStore loaded(file, sink());
    ASSERT_TRUE(logs_.empty()) << "round " << round << ": " << logText();
    const int counter = loaded.getInt("counter");
    // May equal previous if the kill came before the first save, or be many higher if several went
    // in.
    ASSERT_GE(counter, previous) << "round " << round;
    ASSERT_EQ(loaded.getString("echo"), std::to_string(counter)) << "round " << round;
    ASSERT_EQ(loaded.getString("pad"), pad(counter)) << "round " << round;
    ASSERT_FALSE(fs::exists(withSuffix(file, ".corrupt-1")));
    // The window grows only until a first save lands. It doubles from 6000 to 384000 microseconds
    // in six steps, and the seventh stops at the cap of 400000.
    if (counter > previous)
      ++advanced;
    else if (advanced == 0)
      maxDelayUs = std::min(maxDelayUs * 2, 400000);
    previous = counter;
  }
  EXPECT_GT(advanced, 0) << "the child never completed a save, so nothing was tested";
  RecordProperty("rounds_with_new_content", advanced);
}

}  // namespace
