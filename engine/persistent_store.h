// PersistentStore: the game's durable key-value save (ints and strings), kept in memory and written to the
// data dir's SQLite database at the end of each frame, with any other module's writes, as one transaction.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/database.h"

namespace engine {

class PersistentStore {
 public:
  using LogFn = Database::LogFn;

  // Work of another module (the analytics queue) made durable in the store's transaction.
  class FrameWriter {
   public:
    virtual ~FrameWriter() = default;
    // May be asked from the main thread while other threads add work.
    virtual bool pending() const = 0;
    // Whether pending work must be on the disk once its commit returns; work that need not be may ride in a
    // commit that reaches only the database file, and the disk with the next synced one.
    virtual bool needsSync() const { return true; }
    // Writes inside the open transaction; `synced` says whether its commit reaches the disk (work that needs
    // it waits for a synced commit otherwise). False abandons the whole transaction.
    virtual bool write(Database& db, bool synced) = 0;
    // After the transaction: committed, or rolled back and to be written again next time.
    virtual void done(bool committed) = 0;
  };

  // An empty path keeps everything in memory only; an empty log writes to stderr. `legacyJson` is a
  // save in the older JSON format: imported once (the database's own keys win), then renamed
  // "<file>.imported" and kept; one that cannot be read is renamed "<file>.corrupt-N" with an error line.
  explicit PersistentStore(std::filesystem::path database = {}, LogFn log = {},
                           std::filesystem::path legacyJson = {});
  ~PersistentStore();

  PersistentStore(const PersistentStore&) = delete;
  PersistentStore& operator=(const PersistentStore&) = delete;

  // A key never written reads 0 / "". Ints and strings are separate key spaces.
  int getInt(std::string_view key) const;
  std::string getString(std::string_view key) const;

  // Writing the value a key already holds leaves the store clean.
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);

  // Changed keys, or a frame writer with work.
  bool dirty() const;

  // Makes every change since the last successful flush durable in one transaction, with the frame
  // writers' work. Cheap when clean. On failure logs one error line, returns false and keeps
  // everything for the next try. A database that could not be opened is tried again here.
  // A commit with no key change and no writer work that needs a sync reaches the database file at once
  // (the game dying loses none of it) and the disk with the next synced commit, at most UNSYNCED_AT_MOST
  // later, or when the store closes.
  bool flush();
  static constexpr std::chrono::milliseconds UNSYNCED_AT_MOST{1000};

  // Nullptr when the store is memory only or its database cannot be opened.
  Database* database() { return db_.get(); }
  const std::filesystem::path& file() const { return file_; }

  // Commits so far, and those among them that carried a save: a page copies the file out after them.
  struct Commits {
    uint64_t any = 0, saves = 0;
  };
  Commits commits() const { return commits_; }

  void addFrameWriter(FrameWriter* w) { writers_.push_back(w); }
  void removeFrameWriter(FrameWriter* w);

 private:
  bool openDatabase();
  void load();
  void importLegacy();
  bool writeKeys();
  bool setSynced(bool synced);
  // Analytics committed unsynced for longer than UNSYNCED_AT_MOST.
  bool syncOverdue() const;
  void syncIfOverdue();
  void log(std::string_view level, std::string_view text) const;

  std::filesystem::path file_;
  std::filesystem::path legacyJson_;
  LogFn log_;
  std::unique_ptr<Database> db_;
  Database::Statement putInt_, putString_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> strings_;
  std::set<std::string, std::less<>> dirtyInts_, dirtyStrings_;
  std::vector<FrameWriter*> writers_;
  // The connection's synchronous setting, and commits since the last one that reached the disk.
  bool synced_ = true;
  bool unsynced_ = false;
  std::chrono::steady_clock::time_point unsyncedSince_;
  Commits commits_;
};

}  // namespace engine
