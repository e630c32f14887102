/*
 * Opens, checks and wraps the SQLite file that holds the game's saves. open() is the owner's way
 * in: it clears unusable things from the path, has tryOpen() check and set up the database, and on
 * damage moves the file aside and tries once more with a new one. connect() adds a connection to
 * an existing file without those checks. Statement wraps one prepared statement and reports errors
 * through the log and a failed flag, not by exceptions. It keeps a pointer to its Database, so it
 * must not be used after that is gone.
 */
#include "engine/database.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <system_error>
#include <utility>

#include "engine/read_file.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The saves and a capped event queue stay far below this.
constexpr unsigned long long MAX_BYTES = 1ull << 30;

// A reader's connection waits this long for another connection's lock; the owning one waits only when told.
constexpr int BUSY_TIMEOUT_MS = 200;

// Atomic, so connections made on different threads still get distinct serials; the first is 1.
std::atomic<uint64_t> serials{0};

fs::path withSuffix(fs::path p, std::string_view suffix) {
  // Appends to the whole name rather than replacing the extension, since SQLite names its side
  // files that way: save.db gives save.db-wal.
  p += std::string(suffix);
  return p;
}

// What goes away by itself or by the player's hand (a lock, a full disk, a permission) leaves the file alone;
// anything else (damage, a foreign or unsupported format) means the file is not a save this game can use.
bool isCorruption(int code) {
  // An extended code keeps its primary code in the low byte: SQLITE_IOERR_READ, 266, masks to 10,
  // SQLITE_IOERR.
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
      return false;
    // Landing here makes open() move the player's file aside, so a code for a passing condition
    // belongs in the list above.
    default:
      return true;
  }
}

// The caller must close db even when problem is set, because SQLite usually returns a handle along
// with an open error; closing a null one does nothing.
struct Attempt {
  sqlite3* db = nullptr;
  int code = SQLITE_OK;
  std::string problem;  // empty when the database is ready
};

// Opens the file and proves it is a sound database that this program can write.
Attempt tryOpen(const fs::path& file) {
  Attempt a;
  a.code = sqlite3_open_v2(file.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Reads the message from the handle, so it has to run before another SQLite call on that handle
  // replaces the text.
  auto fail = [&](int code, std::string what) {
    a.code = code;
    a.problem = std::move(what) + " (" + (a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(code)) + ")";
    return a;
  };
  if (a.code != SQLITE_OK) return fail(a.code, "cannot be opened");
  sqlite3_extended_result_codes(a.db, 1);
  // A file found damaged keeps its journal: closing must not fold it into the damaged pages nor delete it.
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(a.db, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc, "is not a database");
  std::string verdict;
  // A sound database yields the single row "ok"; otherwise the first problem is kept for the log.
  // Stepping goes on to the end so that rc shows whether the check itself completed.
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (verdict.empty()) verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc, "is not a database");
  if (verdict != "ok") {
    a.code = SQLITE_CORRUPT;
    a.problem = "is damaged (integrity check: " + verdict + ")";
    return a;
  }
  char* err = nullptr;
  rc = sqlite3_exec(a.db,
                    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;",
                    nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc != SQLITE_OK) return fail(rc, "cannot be set up");
  // The file has passed, so the last close may again fold the journal into it.
  sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return a;
}

// Returns the ending for the caller's log line, whether or not the move worked. Numbers are tried
// upwards, so with .corrupt-1 taken the file becomes .corrupt-2 and earlier copies are kept.
std::string moveAside(const fs::path& file) {
  for (int n = 1; n < 10000; ++n) {
    const fs::path aside = withSuffix(file, ".corrupt-" + std::to_string(n));
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
    fs::rename(file, aside, ec);
    if (ec) return "; could not move it aside to " + aside.string() + ": " + ec.message();
    // The journal belongs to the damaged file; the shared-memory index is rebuilt from nothing.
    fs::rename(withSuffix(file, "-wal"), withSuffix(aside, "-wal"), ec);
    fs::remove(withSuffix(file, "-shm"), ec);
    return "; moved aside to " + aside.string();
  }
  return "; no free name to move it aside to";
}

}  // namespace

// Takes over the handle, which the destructor closes.
Database::Database(sqlite3* db, std::filesystem::path file, LogFn log)
    : db_(db), serial_(++serials), file_(std::move(file)), log_(std::move(log)) {}

int64_t Database::changes() const {
  return sqlite3_changes64(db_);
}

Database::~Database() {
  // The v2 close lets the connection linger until its last statement is finalised, where plain
  // sqlite3_close would refuse with SQLITE_BUSY.
  sqlite3_close_v2(db_);
}

std::unique_ptr<Database> Database::open(const std::filesystem::path& file, const LogFn& log) {
  auto say = [&](std::string_view level, const std::string& text) {
    if (log)
      log(level, text);
    else
      std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(level.size()), level.data(), text.c_str());
  };
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // A folder that already exists is not an error here.
  if (ec) {
    say("error", "Database: cannot create folder " + file.parent_path().string() + ": " + ec.message());
    return nullptr;
  }
  // Something other than a file in the database's place (a pipe would hold the start for ever, a device
  // never ends), or a file far beyond anything the game writes, is not the player's save: it goes aside.
  for (const char* part : {"", "-wal", "-shm"}) {
    const fs::path p = withSuffix(file, part);
    unsigned long long size = 0;
    PathKind kind = pathKind(p.string(), &size);
    const char* what = kind == PathKind::Other ? "is not a regular file"
                       : size > MAX_BYTES      ? "is far too large"
                                               : nullptr;
    if (kind == PathKind::Missing || !what) continue;
    // Only the main file is kept under another name; a bad side file is deleted, as SQLite makes
    // new ones.
    if (*part) {
      std::error_code rm;
      fs::remove(p, rm);
      say("error", "Database: " + p.string() + " " + what +
                       (rm ? "; could not remove it: " + rm.message() : "; removed"));
    } else {
      say("error", "Database: " + file.string() + " " + what + moveAside(file) + "; starting from defaults");
    }
  }
  // The second try meets the new file that SQLITE_OPEN_CREATE makes once the damaged one has
  // moved. Damage found again ends the loop with null.
  for (int tries = 0; tries < 2; ++tries) {
    Attempt a = tryOpen(file);
    if (a.problem.empty()) {
      std::unique_ptr<Database> out(new Database(a.db, file, log));
      // Device and inode identify this very file, so lostFile() can later tell it from another one
      // put under the same name.
      if (struct stat st{}; ::stat(file.c_str(), &st) == 0) {
        out->known_ = true;
        out->dev_ = st.st_dev;
        out->ino_ = st.st_ino;
      }
      // SQLite can keep the old journal mode without reporting an error, so the mode in force is
      // asked for instead of assumed; lostFile() expects side files only under WAL.
      auto mode = out->prepare("PRAGMA journal_mode");
      out->wal_ = mode.step() && mode.text(0) == "wal";
      return out;
    }
    // The handle is closed before moveAside() renames the file under it.
    sqlite3_close_v2(a.db);
    if (!isCorruption(a.code) || tries > 0) {
      say("error", "Database: " + file.string() + " " + a.problem);
      return nullptr;
    }
    say("error",
        "Database: " + file.string() + " " + a.problem + moveAside(file) + "; starting from defaults");
  }
  return nullptr;
}

std::unique_ptr<Database> Database::connect(const std::filesystem::path& file, const LogFn& log) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error here, not a new empty database.
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  // Wrapped before rc is checked so that the failure path closes the handle too.
  std::unique_ptr<Database> out(new Database(db, file, log));
  if (rc != SQLITE_OK) {
    out->log("error", "Database: cannot connect to " + file.string() + " (" + sqlite3_errstr(rc) + ")");
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
  return out;
}

Database::Begin Database::tryBegin() {
  // IMMEDIATE takes the write lock now, so contention shows up here and not at a later write. Busy
  // is returned without a log line, leaving the caller to retry.
  const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return Begin::Ok;
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return Begin::Busy;
  log("error", failure("begin a transaction"));
  return Begin::Failed;
}

void Database::setBusyTimeout(int ms) {
  sqlite3_busy_timeout(db_, ms);
}

// An open descriptor goes on working after its file is deleted or replaced, so commits could
// succeed and still be lost; checking the path by name reveals that. An empty result means nothing
// was found missing, or that no identity was recorded.
std::string Database::lostFile() const {
  if (!known_) return {};
  struct stat named {};
  if (::stat(file_.c_str(), &named) != 0 || named.st_dev != dev_ || named.st_ino != ino_)
    return file_.string() + (::stat(file_.parent_path().c_str(), &named) != 0 ? " and its folder are gone"
                                                                              : " is gone or replaced");
  // The journal and its index exist while a WAL connection is open; without them commits go nowhere.
  for (const char* part : {"-wal", "-shm"}) {
    const fs::path p = withSuffix(file_, part);
    if (wal_ && ::stat(p.c_str(), &named) != 0) return p.string() + " is gone";
  }
  return {};
}

std::string Database::failure(std::string_view what) const {
  return "Database: " + file_.string() + ": cannot " + std::string(what) + ": " + sqlite3_errmsg(db_);
}

bool Database::exec(std::string_view sql, std::string_view what) {
  char* err = nullptr;
  // Copied because sqlite3_exec needs a terminating NUL, which a string_view does not promise.
  const std::string text(sql);
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  sqlite3_free(err);
  if (rc == SQLITE_OK) return true;
  log("error", failure(what));
  return false;
}

// All or nothing: if the third of five statements fails, the first two are undone. A failed commit
// is rolled back as well.
bool Database::execAtomically(std::string_view sql, std::string_view what) {
  if (!begin()) return false;
  if (exec(sql, what) && commit()) return true;
  rollback();
  return false;
}

void Database::rollback() {
  // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is then on
  // again and another ROLLBACK would fail.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Database::syncJournal() {
  sqlite3_file* wal = nullptr;
  // Borrows SQLite's own handle on the log, which stays SQLite's to close.
  int rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal);
  // A log not yet opened holds nothing to sync.
  if (rc == SQLITE_OK && (!wal || !wal->pMethods)) return true;
  if (rc == SQLITE_OK) rc = wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
  if (rc == SQLITE_OK) return true;
  // The sync bypasses the connection, so its last message would not describe this error; the text
  // comes from rc.
  log("error", "Database: " + file_.string() + ": cannot sync the journal: " + sqlite3_errstr(rc));
  return false;
}

int64_t Database::metaInt(std::string_view key) {
  Statement s(*this, "SELECT value FROM meta WHERE key = ?");
  s.bind(1, key);
  // An absent key reads as 0, the same as a stored 0; a failed query also gives 0 but is logged.
  return s.step() ? s.int64(0) : 0;
}

bool Database::setMetaInt(std::string_view key, int64_t value) {
  Statement s(
      *this,
      "INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  return s.bind(1, key).bind(2, value).run();
}

void Database::log(std::string_view level, std::string_view text) const {
  if (log_) {
    log_(level, text);
    return;
  }
  // The explicit lengths matter because string_view data may lack a terminating NUL.
  std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
               static_cast<int>(text.size()), text.data());
}

Database::Statement::Statement(Database& db, std::string_view sql) : db_(&db) {
  const int rc = sqlite3_prepare_v3(db.db_, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  // After a failed prepare stmt_ is null, so binds do nothing and run() returns false; a chain
  // such as bind().bind().run() needs just the one check at its end.
  if (rc != SQLITE_OK) {
    db.log("error", db.failure("prepare \"" + std::string(sql) + "\""));
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    failed_ = true;
  }
}

Database::Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

// The source is left with a null statement, which its destructor can finalise without effect.
Database::Statement::Statement(Statement&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), stmt_(std::exchange(o.stmt_, nullptr)), failed_(o.failed_) {}

Database::Statement& Database::Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    sqlite3_finalize(stmt_);
    db_ = std::exchange(o.db_, nullptr);
    stmt_ = std::exchange(o.stmt_, nullptr);
    failed_ = o.failed_;
  }
  return *this;
}

// Parameters count from 1, while the column readers below count from 0.
Database::Statement& Database::Statement::bind(int i, int64_t v) {
  if (stmt_) sqlite3_bind_int64(stmt_, i, v);
  return *this;
}

Database::Statement& Database::Statement::bind(int i, double v) {
  if (stmt_) sqlite3_bind_double(stmt_, i, v);
  return *this;
}

Database::Statement& Database::Statement::bind(int i, std::string_view text) {
  // Bytes are kept as given, NULs and all; SQLite copies them.
  if (stmt_) sqlite3_bind_text64(stmt_, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Database::Statement& Database::Statement::bindNull(int i) {
  if (stmt_) sqlite3_bind_null(stmt_, i);
  return *this;
}

// False means either finished or failed; the failed flag and the log line tell them apart.
bool Database::Statement::step() {
  if (!stmt_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed_ = true;
    db_->log("error", db_->failure(std::string("run \"") + sqlite3_sql(stmt_) + "\""));
  }
  return false;
}

bool Database::Statement::run() {
  if (!stmt_) return false;
  while (step()) {
  }
  // Saved first because reset() clears the flag.
  const bool ok = !failed_;
  reset();
  return ok;
}

void Database::Statement::reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  // sqlite3_reset alone keeps bindings, so without this a parameter left unbound next time would
  // reuse the old value instead of NULL.
  sqlite3_clear_bindings(stmt_);
  failed_ = false;
}

int64_t Database::Statement::int64(int col) const {
  // Column readers are meaningful only after step() has returned true, and until the next step or
  // reset.
  return sqlite3_column_int64(stmt_, col);
}

double Database::Statement::real(int col) const {
  return sqlite3_column_double(stmt_, col);
}

std::string Database::Statement::text(int col) const {
  // Read as a blob so embedded NULs survive, with the size asked after the pointer. The bytes are
  // copied because SQLite's pointer does not outlive the row. NULL and empty both give an empty
  // string; isNull() tells them apart.
  const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
  const int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

bool Database::Statement::isNull(int col) const {
  return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

}  // namespace engine
