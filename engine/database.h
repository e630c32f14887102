// Database: one connection to the data dir's SQLite file (WAL), with prepared statements and transactions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Database {
 public:
  using LogFn = std::function<void(std::string_view level, std::string_view text)>;

  // The owning connection: creates the file and its folder if needed. A file SQLite cannot use
  // (not a database, damaged pages) is renamed "<file>.corrupt-N" with its -wal and -shm, one
  // error line says so, and a fresh database takes its place. Nullptr (after an error line)
  // when no database can be had there.
  static std::unique_ptr<Database> open(const std::filesystem::path& file, const LogFn& log);
  // Another connection to an existing database, for another thread or a reader: creates
  // nothing and moves nothing aside. Nullptr (after an error line) when it cannot be opened.
  static std::unique_ptr<Database> connect(const std::filesystem::path& file, const LogFn& log);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs SQL without results; on failure logs one error line naming `what` and returns false.
  bool exec(std::string_view sql, std::string_view what);
  // The same in one transaction: all of it or nothing, and one sync for the lot.
  bool execAtomically(std::string_view sql, std::string_view what);
  bool begin() { return exec("BEGIN IMMEDIATE", "begin a transaction"); }
  // The same, telling a write lock that another connection holds (no line logged then) from a failure.
  enum class Begin { Ok, Busy, Failed };
  Begin tryBegin();
  // How long a write waits for another connection's lock: 0 on a frame's path, longer at close.
  void setBusyTimeout(int ms);
  bool commit() { return exec("COMMIT", "commit a transaction"); }
  void rollback();
  // Puts the write-ahead log on the disk, with every commit made without a sync; false after an error line.
  bool syncJournal();

  // A value of the meta table (module settings and markers); 0 / "" when unset.
  int64_t metaInt(std::string_view key);
  bool setMetaInt(std::string_view key, int64_t value);

  class Statement {
   public:
    Statement() = default;
    Statement(Database& db, std::string_view sql);
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return stmt_ != nullptr; }
    // Indices start at 1, as in SQL.
    Statement& bind(int i, int64_t v);
    Statement& bind(int i, double v);
    Statement& bind(int i, std::string_view text);
    Statement& bindNull(int i);
    // True while a row is ready; false when done or failed (failed() tells, after one error line).
    bool step();
    // Runs to completion; false (after an error line) on failure.
    bool run();
    bool failed() const { return failed_; }
    // Ready to bind and run again.
    void reset();

    int64_t int64(int col) const;
    double real(int col) const;
    std::string text(int col) const;
    bool isNull(int col) const;

   private:
    Database* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
  };
  Statement prepare(std::string_view sql) { return Statement(*this, sql); }

  int64_t changes() const;
  // Tells one connection from another, even one made at the same address after this one closed.
  uint64_t serial() const { return serial_; }
  // Empty while the path still names the file this connection opened (and its journal, in WAL mode);
  // otherwise what is gone: the folder or a file deleted or replaced under the running game.
  std::string lostFile() const;
  const std::filesystem::path& file() const { return file_; }
  sqlite3* handle() { return db_; }
  void log(std::string_view level, std::string_view text) const;

 private:
  Database(sqlite3* db, std::filesystem::path file, LogFn log);
  std::string failure(std::string_view what) const;

  sqlite3* db_;
  // The file as it was when opened (device, inode), to tell it from whatever its path names later; a
  // descriptor of our own would do, but closing it would drop SQLite's locks on the file.
  bool known_ = false;
  uint64_t dev_ = 0, ino_ = 0;
  bool wal_ = false;
  uint64_t serial_;
  std::filesystem::path file_;
  LogFn log_;
};

}  // namespace engine
