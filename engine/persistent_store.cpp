#include "engine/persistent_store.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <system_error>

#include "engine/prefs_json_import.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS ints(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS strings(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;";
constexpr const char* IMPORTED_MARK = "store.imported_prefs_json";

fs::path withSuffix(fs::path p, std::string_view suffix) {
  p += std::string(suffix);
  return p;
}

fs::path firstFreeCorruptName(const fs::path& file) {
  for (int n = 1;; ++n) {
    fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(n));
    std::error_code ec;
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
  flush();
  if (unsynced_ && db_) db_->syncJournal();
}

bool PersistentStore::openDatabase() {
  db_ = Database::open(file_, log_);
  if (!db_) return false;
  synced_ = true;
  if (!db_->execAtomically(SCHEMA, "create the store's tables")) {
    db_.reset();
    return false;
  }
  putInt_ = db_->prepare(
      "INSERT INTO ints(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  putString_ = db_->prepare(
      "INSERT INTO strings(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  if (!putInt_ || !putString_) {
    db_.reset();
    return false;
  }
  load();
  importLegacy();
  return true;
}

void PersistentStore::load() {
  // Values written while the database could not be opened are newer than what it holds.
  auto ints = db_->prepare("SELECT key, value FROM ints");
  while (ints.step()) {
    const int64_t v = ints.int64(1);
    if (v < INT_MIN || v > INT_MAX) {
      log("warn",
          "PersistentStore: " + file_.string() + ": int \"" + ints.text(0) + "\" is out of range; ignored");
      continue;
    }
    ints_.emplace(ints.text(0), static_cast<int>(v));
  }
  auto strings = db_->prepare("SELECT key, value FROM strings");
  while (strings.step()) strings_.emplace(strings.text(0), strings.text(1));
}

void PersistentStore::importLegacy() {
  if (legacyJson_.empty() || db_->metaInt(IMPORTED_MARK) != 0) return;
  std::error_code ec;
  // A temp file of the old format is only ever a half-finished save from a crash.
  fs::remove(withSuffix(legacyJson_, ".tmp"), ec);
  std::string problem;
  const auto prefs = readLegacyPrefs(legacyJson_, problem);
  if (!prefs && problem.empty()) return;

  if (!db_->begin()) return;
  bool ok = true;
  if (prefs) {
    auto putInt = db_->prepare("INSERT OR IGNORE INTO ints(key, value) VALUES(?, ?)");
    auto putString = db_->prepare("INSERT OR IGNORE INTO strings(key, value) VALUES(?, ?)");
    for (const auto& [k, v] : prefs->ints) ok = ok && putInt.bind(1, k).bind(2, int64_t{v}).run();
    for (const auto& [k, v] : prefs->strings) ok = ok && putString.bind(1, k).bind(2, v).run();
  }
  ok = ok && db_->setMetaInt(IMPORTED_MARK, 1) && db_->commit();
  if (!ok) {
    db_->rollback();
    log("error", "PersistentStore: could not import " + legacyJson_.string() +
                     "; it is kept and tried again next start");
    return;
  }
  if (prefs) {
    for (const auto& [k, v] : prefs->ints) ints_.emplace(k, v);
    for (const auto& [k, v] : prefs->strings) strings_.emplace(k, v);
  }
  const fs::path kept = prefs ? withSuffix(legacyJson_, ".imported") : firstFreeCorruptName(legacyJson_);
  fs::rename(legacyJson_, kept, ec);
  std::string line =
      "PersistentStore: " + legacyJson_.string() +
      (prefs ? " imported into " + file_.string() : " " + problem + "; not imported") +
      (ec ? "; could not rename it to " + kept.string() + ": " + ec.message() : "; kept as " + kept.string());
  log(prefs ? "info" : "error", line);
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

void PersistentStore::removeFrameWriter(FrameWriter* w) {
  std::erase(writers_, w);
}

bool PersistentStore::writeKeys() {
  for (const auto& key : dirtyInts_) {
    if (!putInt_.bind(1, key).bind(2, int64_t{ints_.find(key)->second}).run()) return false;
  }
  for (const auto& key : dirtyStrings_) {
    if (!putString_.bind(1, key).bind(2, strings_.find(key)->second).run()) return false;
  }
  return true;
}

bool PersistentStore::setSynced(bool synced) {
  if (synced == synced_) return true;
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

bool PersistentStore::flush() {
  if (!dirty()) {
    syncIfOverdue();
    return true;
  }
  if (file_.empty()) {
    dirtyInts_.clear();
    dirtyStrings_.clear();
    return true;
  }
  if (!db_ && !openDatabase()) return false;
  // A save reaches the disk with its commit; analytics alone need only reach the file.
  bool sync = !dirtyInts_.empty() || !dirtyStrings_.empty() || syncOverdue();
  for (const FrameWriter* w : writers_) sync = sync || (w->pending() && w->needsSync());
  if (!setSynced(sync) || !db_->begin()) return false;
  std::vector<FrameWriter*> wrote;
  bool ok = writeKeys();
  for (FrameWriter* w : writers_) {
    if (!ok) break;
    if (!w->pending()) continue;
    wrote.push_back(w);
    ok = w->write(*db_, sync);
  }
  ok = ok && db_->commit();
  if (!ok) {
    db_->rollback();
    for (FrameWriter* w : wrote) w->done(false);
    log("error", "PersistentStore: cannot save to " + file_.string() + "; kept for the next try");
    return false;
  }
  ++commits_.any;
  if (!dirtyInts_.empty() || !dirtyStrings_.empty()) ++commits_.saves;
  dirtyInts_.clear();
  dirtyStrings_.clear();
  if (sync) {
    unsynced_ = false;
  } else if (!unsynced_) {
    unsynced_ = true;
    unsyncedSince_ = std::chrono::steady_clock::now();
  }
  for (FrameWriter* w : wrote) w->done(true);
  return true;
}

void PersistentStore::log(std::string_view level, std::string_view text) const {
  if (log_) {
    log_(level, text);
    return;
  }
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace engine
