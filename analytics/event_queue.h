// EventQueue: the durable analytics queue in the store's database. Events come from any thread, become
// durable in the end-of-frame transaction, and leave in batches that the uploader sends and acknowledges.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/database.h"
#include "engine/persistent_store.h"

namespace analytics {

struct QueuedEvent {
  int64_t id = 0;
  std::string name;
  double time = 0;  // seconds since the epoch, wall clock
  std::string session;
};

// Events sent together under one id, so the collector counts a retried batch once.
struct Batch {
  std::string id;
  int64_t dropped = 0;  // events dropped at the cap since the batch before
  std::vector<QueuedEvent> events;
};

struct QueueLimits {
  int64_t maxQueued = 10000;  // unsent events; past it the oldest not yet in a batch are dropped and counted
  int64_t maxKept = 50000;    // sent events kept for the report; past it the oldest go
  int64_t batchSize = 200;
};

class EventQueue : public engine::PersistentStore::FrameWriter {
 public:
  // Registers with the store. `legacyJsonl` is an event log of the older format (one JSON object a
  // line): its events are queued once, then it is renamed "<file>.imported" and kept.
  EventQueue(engine::PersistentStore& store, QueueLimits limits = {},
             const std::filesystem::path& legacyJsonl = {});
  // Makes what is still pending durable and leaves the store.
  ~EventQueue() override;
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // False when the store keeps nothing on disk; then nothing is queued. A database that is locked or
  // cannot be opened yet is tried at later frames while the events wait in memory.
  bool durable() const { return durable_; }
  // A named point of the start-up, for tests that pause one starter there: "events.jsonl read" comes
  // between reading whether the old log was imported and writing its events.
  static void setPauseHook(std::function<void(std::string_view point)> hook);

  // Any thread: the name is kept exactly as given.
  void push(std::string_view name, double time, std::string_view session);
  // Main thread: a scene a session entered, for the report's funnel; never uploaded.
  void sceneVisited(std::string_view session, double time, int index, std::string_view name);

  // The uploader's side, any thread. Each returns a ticket; applied() reaches it once the frame's
  // transaction that carried it out has committed.
  uint64_t requestBatch();
  // Delivered: the batch's events are sent. Refused: the collector will never take it; its events
  // are counted as refused and never sent again.
  uint64_t acknowledge(const std::string& batchId, bool delivered);
  uint64_t applied() const { return applied_.load(); }
  // Called on the main thread after every commit that carried queue work (keep it cheap).
  void setOnCommit(std::function<void()> f);

  // Main thread: counts, for tests and the report.
  int64_t queued() const { return queued_; }
  int64_t dropped();
  int64_t refused();
  const std::filesystem::path& file() const { return file_; }

  // The uploader's own connection: reads what to send, never writes.
  class Reader {
   public:
    explicit Reader(std::filesystem::path file, engine::Database::LogFn log = {});
    ~Reader();
    // The oldest batch formed and not yet acknowledged.
    std::optional<Batch> nextBatch();
    // Events that wait for a batch.
    bool hasUnbatched();
    int64_t unbatched();

   private:
    bool connect();
    std::filesystem::path file_;
    engine::Database::LogFn log_;
    std::unique_ptr<engine::Database> db_;
  };

  // FrameWriter.
  bool pending() const override;
  bool needsSync() const override;
  bool write(engine::Database& db, bool synced) override;
  void done(bool committed) override;

 private:
  struct Scene {
    std::string session;
    double time;
    int index;
    std::string name;
  };
  struct Ack {
    std::string batch;
    bool delivered;
  };
  struct Work {
    std::vector<QueuedEvent> events;
    std::vector<Scene> scenes;
    std::vector<Ack> acks;
    bool batchRequested = false;
    uint64_t ticket = 0;
    bool empty() const { return events.empty() && scenes.empty() && acks.empty() && !batchRequested; }
  };
  // What a transaction changes in the counts, applied only once it commits.
  struct Delta {
    int64_t queued = 0, kept = 0;
    std::optional<bool> inFlight;
  };

  // In an open transaction: the tables, the statements, the old log and the counts of `db`.
  bool setUp(engine::Database& db);
  bool importLegacy(engine::Database& db);
  void finishImport();
  std::string newBatchId();
  void log(std::string_view level, std::string_view text);
  uint64_t addTicket(const std::function<void(Work&)>& change);

  engine::PersistentStore& store_;
  QueueLimits limits_;
  std::filesystem::path file_;
  std::filesystem::path legacyJsonl_;
  bool durable_ = false;
  // The connection the statements and counts belong to; 0 until a transaction has set them up.
  uint64_t setUpFor_ = 0;
  // The old log's import, written in the set-up transaction and told (and the file renamed) once committed.
  std::optional<std::string> importLine_;

  mutable std::mutex mutex_;
  Work pending_;
  std::atomic<bool> hasWork_{false};
  // Events dropped in memory while they waited past the cap for the database.
  int64_t droppedWaiting_ = 0;
  uint64_t tickets_ = 0;
  std::atomic<uint64_t> applied_{0};
  std::function<void()> onCommit_;

  // Main thread only.
  Work writing_;
  Delta delta_;
  int64_t writingDropped_ = 0;
  int64_t queued_ = 0, kept_ = 0;
  bool inFlight_ = false;
  std::mt19937_64 ids_;
  engine::Database::Statement insertEvent_, insertScene_;
};

}  // namespace analytics
