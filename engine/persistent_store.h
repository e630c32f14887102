// PersistentStore: the game's durable key-value save (ints and strings), kept in memory and written to the
// data dir's SQLite database at the end of each frame, with any other module's writes, as one transaction.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/database.h"
#include "engine/prefs_json_import.h"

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

  // The frame's flush: makes every change since the last successful flush durable in one transaction, with
  // the frame writers' work, and never waits. Cheap when clean. While another connection holds the write
  // lock everything waits in memory for a later frame and this returns true, for LOCK_WAIT_AT_MOST; past
  // that, and on any other failure, one error line and false, everything kept for the next try. A database
  // that could not be opened is tried again after 1, 2, 4 ... up to RETRY_FRAMES_AT_MOST flushes.
  // A commit with no key change and no writer work that needs a sync reaches the database file at once
  // (the game dying loses none of it) and the disk with the next synced commit, at most UNSYNCED_AT_MOST
  // later, or when the store closes.
  // A database file deleted or replaced under the game is written again with everything the store holds,
  // after an error line; that flush returns false, as the saves between went nowhere.
  bool flush();
  // The last flush: waits up to CLOSE_WAIT for another writer's lock, tries a database that could not be
  // opened at once, and looks for a lost file even when clean. False when anything could not be written.
  bool flushAtClose();
  static constexpr std::chrono::milliseconds UNSYNCED_AT_MOST{1000};
  static constexpr std::chrono::milliseconds LOCK_WAIT_AT_MOST{5000};
  static constexpr std::chrono::milliseconds CLOSE_WAIT{2000};
  static constexpr int RETRY_FRAMES_AT_MOST = 64;
  // Work kept in memory because another connection holds the write lock.
  bool waiting() const { return waitingForLock_; }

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
  bool retryOpen(bool now);
  bool setUp();
  void finishSetUp();
  bool recreateIfLost();
  bool flushWith(bool closing);
  bool lockBusy(bool closing);
  bool failed(const std::string& line);
  void load();
  bool importLegacy();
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
  // Tables made, statements ready, the old save taken in: false until a transaction could do it.
  bool ready_ = false;
  // An old save read and written in the set-up transaction, taken into memory and renamed once it commits.
  std::optional<LegacyPrefs> legacy_;
  std::string legacyProblem_;
  bool legacyDone_ = false;
  bool waitingForLock_ = false, closeWaited_ = false;
  std::chrono::steady_clock::time_point waitingSince_;
  // Opening again after a failure: flushes left until the next try, the step after it.
  int retryIn_ = 0, retryStep_ = 1;
  // The failure already told: the same one again writes no line.
  bool failing_ = false;
};

}  // namespace engine
