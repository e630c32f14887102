/*
 * Keeps the game's ints and strings in memory maps and carries changed keys into a SQLite
 * database. Getters and setters touch only the maps; a setter that changes something also notes
 * the key in a dirty set. A flush writes those keys and the pending frame writers' work in one
 * transaction and, with a database, empties the sets only after the commit, so a later flush
 * repeats a failed one. Creating the tables and importing an old JSON save happen inside the first
 * transaction that succeeds on a connection; ready_ tells whether that is done.
 */
#include "engine/persistent_store.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS strings(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;";
// Set in the same transaction as the imported rows, so an old file that could not be renamed
// afterwards is still not read a second time.
constexpr const char* IMPORTED_MARK = "store.imported_prefs_json";

fs::path withSuffix(fs::path p, std::string_view suffix) {
  p += std::string(suffix);
  return p;
}

fs::path firstFreeCorruptName(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(n));
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as taken. With
    // .corrupt-1 and .corrupt-2 present the result is .corrupt-3.
    if (fs::symlink_status(aside, ec).type() == fs::file_type::not_found) return aside;
  }
}

}  // namespace

PersistentStore::PersistentStore(std::filesystem::path database, LogFn log, std::filesystem::path legacyJson)
    : file_(std::move(database)), legacyJson_(std::move(legacyJson)), log_(std::move(log)) {
  if (!file_.empty()) openDatabase();
}

PersistentStore::~PersistentStore() {
  // A clean shutdown must not lose the last frame's writes, nor leave analytics short of the disk.
  flushAtClose();
  if (unsynced_ && db_) db_->syncJournal();
}

// Returns true with ready_ still false when another writer has the lock; the connection is kept
// and flushWith runs setUp later.
bool PersistentStore::openDatabase() {
  // A failure already told is not told again by each retry.
  db_ = Database::open(file_, [this](std::string_view level, std::string_view text) {
    if (!failing_ || level != "error") log(level, text);
  });
  if (!db_) return false;
  synced_ = true;
  ready_ = false;
  {
    // What the file holds is read at once: that needs no write lock.
    auto tables = db_->prepare("SELECT count(*) FROM sqlite_schema WHERE name IN ('ints', 'strings')");
    if (tables.step() && tables.int64(0) == 2) load();
  }
  const Database::Begin begun = db_->tryBegin();
  // Another writer holds the lock: the first frame that gets it sets the store up.
  if (begun == Database::Begin::Busy) return true;
  if (begun == Database::Begin::Ok && setUp() && db_->commit()) {
    finishSetUp();
    return true;
  }
  if (begun == Database::Begin::Ok) db_->rollback();
  ready_ = false;
  // Prepared statements belong to their connection and have to go before it is closed.
  putInt_ = {};
  putString_ = {};
  db_.reset();
  return false;
}

// Needs an open transaction. The caller commits and then calls finishSetUp, or rolls back and puts
// ready_ back.
bool PersistentStore::setUp() {
  if (!db_->exec(SCHEMA, "create the store's tables")) return false;
  putInt_ = db_->prepare(
      "INSERT INTO ints(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  putString_ = db_->prepare(
      "INSERT INTO strings(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!putInt_ || !putString_) return false;
  load();
  if (!importLegacy()) return false;
  ready_ = true;
  return true;
}

void PersistentStore::load() {
  // Values written while the database could not be opened are newer than what it holds.
  auto ints = db_->prepare("SELECT key, value FROM ints");
  while (ints.step()) {
    const int64_t v = ints.int64(1);
    // The column holds 64 bits. A stored 3000000000 is above INT_MAX (2147483647), so the row is
    // skipped and the key, unless set in memory, reads 0 rather than a truncated number.
    if (v < INT_MIN || v > INT_MAX) {
      if (ints_.find(ints.text(0)) == ints_.end())
        log("warn",
            "PersistentStore: " + file_.string() + ": int \"" + ints.text(0) + "\" is out of range; ignored");
      continue;
    }
    ints_.emplace(ints.text(0), static_cast<int>(v));
  }
  auto strings = db_->prepare("SELECT key, value FROM strings");
  while (strings.step()) strings_.emplace(strings.text(0), strings.text(1));
}

// False only when the savepoint itself cannot be opened or released. A failed import is undone and
// still returns true, so that it does not hold up new saves; legacyDone_ tells finishSetUp whether
// to touch the old file.
bool PersistentStore::importLegacy() {
  legacyDone_ = false;
  legacy_.reset();
  legacyProblem_.clear();
  // Read inside the transaction that writes it: two games starting at once take the old save in once.
  if (legacyJson_.empty() || db_->metaInt(IMPORTED_MARK) != 0) return true;
  std::error_code ec;
  // A temp file of the old format is only ever a half-finished save from a crash.
  fs::remove(withSuffix(legacyJson_, ".tmp"), ec);
  legacy_ = readLegacyPrefs(legacyJson_, legacyProblem_);
  // No data and no problem text means there is nothing to import. With a problem text the code
  // goes on, so the mark is set and the unreadable file is put aside once.
  if (!legacy_ && legacyProblem_.empty()) return true;
  if (!db_->exec("SAVEPOINT legacy", "begin the old save's import")) return false;
  bool ok = true;
  if (legacy_) {
    // OR IGNORE keeps a row that exists: with 7 in the database and 50 in the old save, 7 stays.
    auto putInt = db_->prepare("INSERT OR IGNORE INTO ints(key, value) VALUES(?, ?)");
    auto putString = db_->prepare("INSERT OR IGNORE INTO strings(key, value) VALUES(?, ?)");
    for (const auto& [k, v] : legacy_->ints) ok = ok && putInt.bind(1, k).bind(2, int64_t{v}).run();
    for (const auto& [k, v] : legacy_->strings) ok = ok && putString.bind(1, k).bind(2, v).run();
  }
  ok = ok && db_->setMetaInt(IMPORTED_MARK, 1);
  if (!ok) {
    // ROLLBACK TO undoes the rows but leaves the savepoint open, so the RELEASE below is needed on
    // this path too; the tables made by setUp survive.
    db_->exec("ROLLBACK TO legacy", "undo the old save's import");
    log("error", "PersistentStore: could not import " + legacyJson_.string() +
                     "; it is kept and tried again next start");
    legacy_.reset();
  }
  legacyDone_ = ok;
  return db_->exec("RELEASE legacy", "end the old save's import");
}

// Call after the commit only, since it renames the old save. Clearing legacyDone_ makes a second
// call do nothing.
void PersistentStore::finishSetUp() {
  if (!legacyDone_) return;
  legacyDone_ = false;
  if (legacy_) {
    for (const auto& [k, v] : legacy_->ints) ints_.emplace(k, v);
    for (const auto& [k, v] : legacy_->strings) strings_.emplace(k, v);
  }
  std::error_code ec;
  const fs::path kept = legacy_ ? withSuffix(legacyJson_, ".imported") : firstFreeCorruptName(legacyJson_);
  fs::rename(legacyJson_, kept, ec);
  std::string line =
      "PersistentStore: " + legacyJson_.string() +
      (legacy_ ? " imported into " + file_.string() : " " + legacyProblem_ + "; not imported") +
      (ec ? "; could not rename it to " + kept.string() + ": " + ec.message() : "; kept as " + kept.string());
  log(legacy_ ? "info" : "error", line);
  legacy_.reset();
}

int PersistentStore::getInt(std::string_view key) const {
  const auto it = ints_.find(key);
  return it == ints_.end() ? 0 : it->second;
}

std::string PersistentStore::getString(std::string_view key) const {
  const auto it = strings_.find(key);
  return it == strings_.end() ? std::string() : it->second;
}

void PersistentStore::setInt(std::string_view key, int value) {
  const auto it = ints_.find(key);
  if (it != ints_.end()) {
    if (it->second == value) return;
    it->second = value;
  } else {
    // A key's first write counts as a change even when the value is 0, which a missing key already
    // reads as.
    ints_.emplace(std::string(key), value);
  }
  if (dirtyInts_.find(key) == dirtyInts_.end()) dirtyInts_.emplace(key);
}

void PersistentStore::setString(std::string_view key, std::string_view value) {
  const auto it = strings_.find(key);
  if (it != strings_.end()) {
    if (it->second == value) return;
    it->second.assign(value);
  } else {
    strings_.emplace(std::string(key), std::string(value));
  }
  if (dirtyStrings_.find(key) == dirtyStrings_.end()) dirtyStrings_.emplace(key);
}

bool PersistentStore::dirty() const {
  if (!dirtyInts_.empty() || !dirtyStrings_.empty()) return true;
  return std::any_of(writers_.begin(), writers_.end(), [](const FrameWriter* w) { return w->pending(); });
}

// Writers are held as plain pointers, so one has to be removed before it is destroyed; dirty and
// flushWith call through them.
void PersistentStore::removeFrameWriter(FrameWriter* w) {
  std::erase(writers_, w);
}

bool PersistentStore::writeKeys() {
  for (const auto& key : dirtyInts_) {
    // The lookup cannot miss: setters fill the map before marking a key, and nothing erases from
    // the map.
    if (!putInt_.bind(1, key).bind(2, int64_t{ints_.find(key)->second}).run()) return false;
  }
  for (const auto& key : dirtyStrings_) {
    if (!putString_.bind(1, key).bind(2, strings_.find(key)->second).run()) return false;
  }
  return true;
}

bool PersistentStore::setSynced(bool synced) {
  if (synced == synced_) return true;
  // SQLite does not allow this setting to change inside a transaction, so flushWith calls here
  // before tryBegin.
  if (!db_->exec(synced ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", "set how commits sync"))
    return false;
  synced_ = synced;
  return true;
}

bool PersistentStore::syncOverdue() const {
  return unsynced_ && std::chrono::steady_clock::now() - unsyncedSince_ >= UNSYNCED_AT_MOST;
}

void PersistentStore::syncIfOverdue() {
  if (!db_ || !syncOverdue()) return;
  if (db_->syncJournal())
    unsynced_ = false;
  else
    unsyncedSince_ = std::chrono::steady_clock::now();  // tried again a while later, not every frame
}

bool PersistentStore::failed(const std::string& line) {
  if (!failing_) log("error", line);
  failing_ = true;
  return false;
}

bool PersistentStore::retryOpen(bool now) {
  // Counts only flushes with something to write, since a clean one returns earlier. After a first
  // failure retryIn_ is 1, so the next such flush tries; failing again sets 2, so one is skipped
  // and the second tries.
  if (!now && --retryIn_ > 0) return false;
  if (openDatabase()) {
    retryIn_ = 0;
    retryStep_ = 1;
    return true;
  }
  retryIn_ = retryStep_;
  retryStep_ = std::min(retryStep_ * 2, RETRY_FRAMES_AT_MOST);
  return failed("PersistentStore: cannot save to " + file_.string() + "; kept for the next try");
}

// True means a file was lost, not that the new one opened; if it did not, db_ is null and a flush
// with keys to write goes on to retryOpen.
bool PersistentStore::recreateIfLost() {
  const std::string gone = db_->lostFile();
  if (gone.empty()) return false;
  log("error", "PersistentStore: " + gone + " while the game runs; writing it again with all the game holds");
  for (const auto& [k, v] : ints_) dirtyInts_.insert(k);
  for (const auto& [k, v] : strings_) dirtyStrings_.insert(k);
  putInt_ = {};
  putString_ = {};
  db_.reset();
  retryIn_ = 0;
  retryStep_ = 1;
  openDatabase();
  return true;
}

bool PersistentStore::lockBusy(bool closing) {
  if (closing)
    return failed("PersistentStore: " + file_.string() +
                  " stayed locked by another program; the last saves could not be written");
  const auto now = std::chrono::steady_clock::now();
  if (!waitingForLock_) {
    waitingForLock_ = true;
    waitingSince_ = now;
    log("warn", "PersistentStore: " + file_.string() + " is locked by another program; saves wait in memory");
  }
  if (now - waitingSince_ <= LOCK_WAIT_AT_MOST) return true;
  return failed("PersistentStore: " + file_.string() + " has been locked by another program for " +
                std::to_string(LOCK_WAIT_AT_MOST.count() / 1000) + " s; saves still wait in memory");
}

bool PersistentStore::flush() {
  return flushWith(false);
}

bool PersistentStore::flushAtClose() {
  return flushWith(true);
}

bool PersistentStore::flushWith(bool closing) {
  if (file_.empty()) {
    dirtyInts_.clear();
    dirtyStrings_.clear();
    return true;
  }
  // Only a frame with something to write looks: the path's check costs a system call.
  const bool lost = db_ && (closing || dirty()) && recreateIfLost();
  if (!dirty()) {
    syncIfOverdue();
    return !lost;
  }
  if (!db_ && !retryOpen(closing)) return false;
  // A save reaches the disk with its commit; analytics alone need only reach the file.
  bool sync = !dirtyInts_.empty() || !dirtyStrings_.empty() || syncOverdue();
  // One writer that needs the disk makes the whole commit a synced one, other writers' work
  // included.
  for (const FrameWriter* w : writers_) sync = sync || (w->pending() && w->needsSync());
  if (!setSynced(sync)) return failed("PersistentStore: cannot save to " + file_.string());
  // A frame never waits for another program's lock; the last flush waits a while.
  // Only once: the last saves of a run wait for the lock a while, not each of the closing steps again.
  if (closing && !closeWaited_) db_->setBusyTimeout(static_cast<int>(CLOSE_WAIT.count()));
  const Database::Begin begun = db_->tryBegin();
  // Back to 0 so that the wait covers only taking the lock and later flushes do not stall.
  if (closing) db_->setBusyTimeout(0);
  if (begun == Database::Begin::Busy) {
    closeWaited_ = closeWaited_ || closing;
    return lockBusy(closing) && !lost;
  }
  if (begun == Database::Begin::Failed)
    return failed("PersistentStore: cannot save to " + file_.string() + "; kept for the next try");
  // setUp sets ready_ before the commit; a rollback takes its tables away again, so the old value
  // has to come back.
  const bool wasReady = ready_;
  std::vector<FrameWriter*> wrote;
  bool ok = (ready_ || setUp()) && writeKeys();
  for (FrameWriter* w : writers_) {
    if (!ok) break;
    if (!w->pending()) continue;
    // Recorded before the write, so a writer whose own write fails also gets done(false).
    wrote.push_back(w);
    ok = w->write(*db_, sync);
  }
  ok = ok && db_->commit();
  if (!ok) {
    db_->rollback();
    ready_ = wasReady;
    for (FrameWriter* w : wrote) w->done(false);
    return failed("PersistentStore: cannot save to " + file_.string() + "; kept for the next try");
  }
  if (!wasReady) finishSetUp();
  if (waitingForLock_) {
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - waitingSince_);
    log("info", "PersistentStore: saved after waiting " + std::to_string(waited.count()) +
                    " ms for another program's lock");
    waitingForLock_ = false;
  }
  if (failing_) log("info", "PersistentStore: saving to " + file_.string() + " again");
  failing_ = false;
  ++commits_.any;
  // Reads the dirty sets, so it has to come before they are cleared.
  if (!dirtyInts_.empty() || !dirtyStrings_.empty()) ++commits_.saves;
  dirtyInts_.clear();
  dirtyStrings_.clear();
  if (sync) {
    unsynced_ = false;
  } else if (!unsynced_) {
    // Keeps the time of the oldest unsynced commit: with commits at 0 and 600 ms the sync is due
    // at 1000, not 1600.
    unsynced_ = true;
    unsyncedSince_ = std::chrono::steady_clock::now();
  }
  for (FrameWriter* w : wrote) w->done(true);
  return !lost;
}

void PersistentStore::log(std::string_view level, std::string_view text) const {
  if (log_) {
    log_(level, text);
    return;
  }
  // A string_view need not end in a null, so its length is passed as the precision, which printf
  // takes as an int.
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace engine
