/*
 * Collects events, scene visits and uploader requests in memory under a mutex, then writes them to
 * SQLite inside the store's frame transaction. The store asks pending() and needsSync(), calls
 * write() in an open transaction, and reports the outcome to done(). Counts change through a delta
 * that done() applies after a commit; after a rollback the work goes back to the front of the
 * waiting list. Reader uses its own connection to fetch the formed batch, which stays in place
 * until acknowledge() is carried out by a later transaction.
 */
#include "analytics/event_queue.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "analytics/events_jsonl_import.h"

namespace analytics {

namespace {

namespace fs = std::filesystem;

// state: 0 waiting to be sent (in a batch or not yet), 1 delivered, 2 refused by the collector.
constexpr const char* SCHEMA =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
    " time REAL NOT NULL, session TEXT NOT NULL, batch TEXT, state INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS events_by_batch ON events(batch);"
    "CREATE INDEX IF NOT EXISTS events_by_state ON events(state);"
    "CREATE TABLE IF NOT EXISTS batches(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
    " dropped INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scenes(id INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT NOT NULL,"
    " time REAL NOT NULL, scene INTEGER NOT NULL, name TEXT NOT NULL);";

// These counters live in the database, so they survive a restart. The first goes back to zero
// whenever a batch takes its value along; the totals only grow.
constexpr const char* DROPPED_SINCE_BATCH = "analytics.dropped_since_batch";
constexpr const char* DROPPED_TOTAL = "analytics.dropped_total";
constexpr const char* REFUSED_TOTAL = "analytics.refused_total";
constexpr const char* IMPORTED_MARK = "analytics.imported_events_jsonl";

int64_t scalar(engine::Database& db, const char* sql) {
  auto s = db.prepare(sql);
  return s.step() ? s.int64(0) : 0;
}

// Puts failed work back ahead of what arrived meanwhile: front [1, 2] and back [3] leave back as
// [1, 2, 3].
template <typename T>
void prependTo(std::vector<T>& front, std::vector<T>& back) {
  front.insert(front.end(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
  back = std::move(front);
}

}  // namespace

std::function<void(std::string_view)>& pauseHook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}

void EventQueue::setPauseHook(std::function<void(std::string_view point)> hook) {
  pauseHook() = std::move(hook);
}

EventQueue::EventQueue(engine::PersistentStore& store, QueueLimits limits,
                       const std::filesystem::path& legacyJsonl)
    : store_(store), limits_(limits), legacyJsonl_(legacyJsonl), ids_(std::random_device{}()) {
  // Returning here leaves durable_ false, which turns push() and sceneVisited() into no-ops and
  // tells the destructor there is no registration to undo.
  if (store.file().empty()) return;
  file_ = store.file();
  durable_ = true;
  store_.addFrameWriter(this);
  engine::Database* db = store.database();
  // Locked or not there yet: the first frame's transaction sets the queue up, the events wait till then.
  if (!db || db->tryBegin() != engine::Database::Begin::Ok) {
    hasWork_ = true;
    return;
  }
  if (setUp(*db) && db->commit()) {
    finishImport();
  } else {
    db->rollback();
    // setUp() may have recorded the connection before the commit failed; zero makes write() run
    // the whole set-up again.
    setUpFor_ = 0;
    hasWork_ = true;
    return;
  }
  // Events over the cap from an import are dropped in the first transaction.
  if (queued_ > limits_.maxQueued) hasWork_ = true;
}

EventQueue::~EventQueue() {
  if (!durable_) return;
  // The flush has to come before the removal, while the store still knows this writer.
  if (pending()) store_.flushAtClose();
  store_.removeFrameWriter(this);
}

// The order matters: statements can only be prepared once their tables exist, and the counts are
// taken after the import so they include its rows. The serial is recorded last, so an early
// failure leaves the queue marked as not set up.
bool EventQueue::setUp(engine::Database& db) {
  if (!db.exec(SCHEMA, "create the analytics tables")) return false;
  insertEvent_ = db.prepare("INSERT INTO events(name, time, session) VALUES(?, ?, ?)");
  insertScene_ = db.prepare("INSERT INTO scenes(session, time, scene, name) VALUES(?, ?, ?, ?)");
  if (!insertEvent_ || !insertScene_) return false;
  if (!importLegacy(db)) return false;
  queued_ = scalar(db, "SELECT count(*) FROM events WHERE state = 0");
  kept_ = scalar(db, "SELECT count(*) FROM events WHERE state <> 0");
  inFlight_ = scalar(db, "SELECT EXISTS(SELECT 1 FROM batches)") != 0;
  setUpFor_ = db.serial();
  return true;
}

bool EventQueue::importLegacy(engine::Database& db) {
  importLine_.reset();
  // The mark is read in the transaction that sets it, so two games starting at once import the log once.
  if (legacyJsonl_.empty() || db.metaInt(IMPORTED_MARK) != 0) return true;
  LegacyEvents old = readLegacyEvents(legacyJsonl_);
  if (!old.found) return true;
  if (!old.problem.empty()) {
    log("error", "EventQueue: " + legacyJsonl_.string() + " " + old.problem +
                     "; it is kept and tried again next start");
    // Returning true without setting the mark lets the queue start normally and leaves the old log
    // for another start.
    return true;
  }
  if (pauseHook()) pauseHook()("events.jsonl read");
  bool ok = true;
  for (const auto& e : old.events) {
    if (!ok) break;
    ok = insertEvent_.bind(1, e.name).bind(2, e.time).bind(3, e.session).run();
  }
  // The mark shares the transaction with the inserted events, so a rollback undoes both and the
  // import can run again without duplicates.
  ok = ok && db.setMetaInt(IMPORTED_MARK, 1);
  if (!ok) return false;
  std::string line =
      "EventQueue: queued " + std::to_string(old.events.size()) + " events from " + legacyJsonl_.string();
  if (old.skipped) line += " (" + std::to_string(old.skipped) + " unreadable lines skipped)";
  if (old.cut) line += " (its oldest part, past what the queue keeps, left out)";
  importLine_ = line;
  return true;
}

// Runs only after the import has committed; renaming earlier could hide the old log while a
// rollback removed its events. A failed rename does no harm to the queue, because the mark already
// prevents a second import.
void EventQueue::finishImport() {
  if (!importLine_) return;
  fs::path kept = legacyJsonl_;
  kept += ".imported";
  std::error_code ec;
  fs::rename(legacyJsonl_, kept, ec);
  log("info", *importLine_ + (ec ? "; could not rename it to " + kept.string() + ": " + ec.message()
                                 : "; kept as " + kept.string()));
  importLine_.reset();
}

void EventQueue::push(std::string_view name, double time, std::string_view session) {
  if (!durable_) return;
  std::lock_guard lock(mutex_);
  // While the database is locked the events wait here, no more of them than the queue itself keeps.
  if (static_cast<int64_t>(pending_.events.size()) >= limits_.maxQueued) {
    pending_.events.erase(pending_.events.begin());
    ++droppedWaiting_;
  }
  pending_.events.push_back({0, std::string(name), time, std::string(session)});
  hasWork_ = true;
}

void EventQueue::sceneVisited(std::string_view session, double time, int index, std::string_view name) {
  if (!durable_) return;
  std::lock_guard lock(mutex_);
  pending_.scenes.push_back({std::string(session), time, index, std::string(name)});
  hasWork_ = true;
}

// The change and its number are made under one lock, so ticket order matches the order of the
// work. Only the newest number is kept: if a request gets 4 and an acknowledgement 5 before the
// same synced commit, applied() moves to 5 and covers both.
uint64_t EventQueue::addTicket(const std::function<void(Work&)>& change) {
  std::lock_guard lock(mutex_);
  change(pending_);
  pending_.ticket = ++tickets_;
  hasWork_ = true;
  return tickets_;
}

// Requests made before the same commit collapse into one flag and form at most one batch.
uint64_t EventQueue::requestBatch() {
  return addTicket([](Work& w) { w.batchRequested = true; });
}

uint64_t EventQueue::acknowledge(const std::string& batchId, bool delivered) {
  return addTicket([&](Work& w) { w.acks.push_back({batchId, delivered}); });
}

// No lock guards the callback, and done() calls it on the main thread, so it should be set from
// there too.
void EventQueue::setOnCommit(std::function<void()> f) {
  onCommit_ = std::move(f);
}

// Read from the database, so drops still counted only in memory are not included yet.
int64_t EventQueue::dropped() {
  engine::Database* db = store_.database();
  return setUpFor_ && db ? db->metaInt(DROPPED_TOTAL) : 0;
}

int64_t EventQueue::refused() {
  engine::Database* db = store_.database();
  return setUpFor_ && db ? db->metaInt(REFUSED_TOTAL) : 0;
}

bool EventQueue::pending() const {
  return hasWork_.load(std::memory_order_relaxed);
}

bool EventQueue::needsSync() const {
  std::lock_guard lock(mutex_);
  // The uploader acts on a batch once it is committed: one lost to a power cut would be formed again under a
  // new id and counted twice.
  return pending_.batchRequested || !pending_.acks.empty();
}

// Acknowledgements are handled before the caps and the batch request, so one transaction can close
// the old batch and form the next. Returning false relies on done(false) following to put the
// taken work back.
bool EventQueue::write(engine::Database& db, bool synced) {
  // A queue set up for no connection yet, or for one the store has since replaced.
  const bool fresh = setUpFor_ != db.serial();
  if (fresh && !setUp(db)) return false;
  int64_t droppedWaiting = 0;
  {
    // The lock covers only the hand-over, so threads that push events do not wait for the SQL
    // below.
    std::lock_guard lock(mutex_);
    droppedWaiting = std::exchange(droppedWaiting_, 0);
    if (synced) {
      writing_ = std::move(pending_);
      pending_ = Work{};
    } else {
      // The uploader's bookkeeping waits for a synced commit; events and scene visits need none.
      writing_.events = std::exchange(pending_.events, {});
      // The ticket stays in pending_ with the requests, so an unsynced commit cannot advance
      // applied() past them.
      writing_.scenes = std::exchange(pending_.scenes, {});
    }
    hasWork_ = !pending_.empty();
  }
  delta_ = Delta{};
  writingDropped_ = droppedWaiting;
  if (droppedWaiting &&
      (!db.setMetaInt(DROPPED_TOTAL, db.metaInt(DROPPED_TOTAL) + droppedWaiting) ||
       !db.setMetaInt(DROPPED_SINCE_BATCH, db.metaInt(DROPPED_SINCE_BATCH) + droppedWaiting)))
    return false;
  for (const auto& e : writing_.events) {
    if (!insertEvent_.bind(1, e.name).bind(2, e.time).bind(3, e.session).run()) return false;
  }
  delta_.queued += static_cast<int64_t>(writing_.events.size());
  for (const auto& s : writing_.scenes) {
    if (!insertScene_.bind(1, s.session).bind(2, s.time).bind(3, int64_t{s.index}).bind(4, s.name).run())
      return false;
  }
  for (const auto& a : writing_.acks) {
    // The state test makes a repeated acknowledgement match no rows, so its events are not counted
    // twice. Delivered and refused events both move from the queued count to the kept one.
    auto mark = db.prepare("UPDATE events SET state = ? WHERE batch = ? AND state = 0");
    if (!mark.bind(1, int64_t{a.delivered ? 1 : 2}).bind(2, a.batch).run()) return false;
    const int64_t n = db.changes();
    delta_.queued -= n;
    delta_.kept += n;
    if (!db.prepare("DELETE FROM batches WHERE id = ?").bind(1, a.batch).run()) return false;
    if (!a.delivered && !db.setMetaInt(REFUSED_TOTAL, db.metaInt(REFUSED_TOTAL) + n)) return false;
    delta_.inFlight = false;
  }
  // With 9990 queued, 30 new events and a cap of 10000, the 20 oldest unbatched events go. Batched
  // ones are spared because the uploader may be sending them, so fewer rows than asked may be
  // deleted and the real number is taken from changes().
  if (const int64_t over = queued_ + delta_.queued - limits_.maxQueued; over > 0) {
    auto drop = db.prepare(
        "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE batch IS NULL ORDER BY id LIMIT ?)");
    if (!drop.bind(1, over).run()) return false;
    const int64_t n = db.changes();
    delta_.queued -= n;
    if (!db.setMetaInt(DROPPED_TOTAL, db.metaInt(DROPPED_TOTAL) + n) ||
        !db.setMetaInt(DROPPED_SINCE_BATCH, db.metaInt(DROPPED_SINCE_BATCH) + n))
      return false;
  }
  if (const int64_t over = kept_ + delta_.kept - limits_.maxKept; over > 0) {
    auto prune = db.prepare(
        "DELETE FROM events WHERE id IN (SELECT id FROM events WHERE state <> 0 ORDER BY id LIMIT ?)");
    if (!prune.bind(1, over).run()) return false;
    delta_.kept -= db.changes();
  }
  // An acknowledgement in this transaction overrides the stored flag. If a batch is still out, the
  // request forms no new one, yet its ticket still counts as applied.
  const bool inFlight = delta_.inFlight.value_or(inFlight_);
  if (writing_.batchRequested && !inFlight) {
    const std::string id = newBatchId();
    auto take = db.prepare(
        "UPDATE events SET batch = ? WHERE id IN (SELECT id FROM events WHERE batch IS NULL ORDER BY id "
        "LIMIT ?)");
    if (!take.bind(1, id).bind(2, limits_.batchSize).run()) return false;
    // With no events to take, no batch row is added and the dropped count stays for a later batch.
    // Otherwise the count moves into the batch and is cleared in the same transaction, so each
    // drop is reported with one batch only.
    if (db.changes() > 0) {
      auto add = db.prepare("INSERT INTO batches(id, dropped) VALUES(?, ?)");
      if (!add.bind(1, id).bind(2, db.metaInt(DROPPED_SINCE_BATCH)).run()) return false;
      if (!db.setMetaInt(DROPPED_SINCE_BATCH, 0)) return false;
      delta_.inFlight = true;
    }
  }
  return true;
}

void EventQueue::done(bool committed) {
  if (!committed) {
    // The rollback may have undone the tables or the import, so the next write() sets up again and
    // recounts from the database.
    setUpFor_ = 0;
    importLine_.reset();
    std::lock_guard lock(mutex_);
    droppedWaiting_ += std::exchange(writingDropped_, 0);
    prependTo(writing_.events, pending_.events);
    prependTo(writing_.scenes, pending_.scenes);
    prependTo(writing_.acks, pending_.acks);
    pending_.batchRequested = pending_.batchRequested || writing_.batchRequested;
    // Newer work may have no ticket, which reads as 0; the larger number keeps the failed work's
    // ticket alive.
    pending_.ticket = std::max(pending_.ticket, writing_.ticket);
    writing_ = Work{};
    hasWork_ = true;
    return;
  }
  finishImport();
  writingDropped_ = 0;
  queued_ += delta_.queued;
  kept_ += delta_.kept;
  inFlight_ = delta_.inFlight.value_or(inFlight_);
  // Work without a ticket carries 0 and leaves the applied number alone, so it never moves
  // backwards.
  if (writing_.ticket > applied_.load()) applied_ = writing_.ticket;
  writing_ = Work{};
  // Called last, so the callback sees the new counts and ticket.
  if (onCommit_) onCommit_();
}

std::string EventQueue::newBatchId() {
  char buf[33];
  // Two 64-bit values at 16 hex digits each give 32 characters, and the buffer's 33rd byte holds
  // the terminator.
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(ids_()),
                static_cast<unsigned long long>(ids_()));
  return buf;
}

void EventQueue::log(std::string_view level, std::string_view text) {
  if (engine::Database* db = store_.database())
    db->log(level, text);
  else
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(level.size()), level.data(),
                 static_cast<int>(text.size()), text.data());
}

EventQueue::Reader::Reader(std::filesystem::path file, engine::Database::LogFn log)
    : file_(std::move(file)), log_(std::move(log)) {}

EventQueue::Reader::~Reader() = default;

// Opened on first use; after a failure the next call tries again.
bool EventQueue::Reader::connect() {
  if (!db_) db_ = engine::Database::connect(file_, log_);
  return db_ != nullptr;
}

// Until its acknowledgement commits, the same batch comes back under the same id, even after a
// restart, which is what lets a retry be recognised.
std::optional<Batch> EventQueue::Reader::nextBatch() {
  if (!connect()) return std::nullopt;
  // One read transaction, so the batch and its events come from the same commit.
  if (!db_->exec("BEGIN", "begin reading a batch")) return std::nullopt;
  std::optional<Batch> out;
  auto head = db_->prepare("SELECT id, dropped FROM batches ORDER BY seq LIMIT 1");
  if (head.step()) {
    Batch b;
    b.id = head.text(0);
    b.dropped = head.int64(1);
    auto rows =
        db_->prepare("SELECT id, name, time, session FROM events WHERE batch = ? AND state = 0 ORDER BY id");
    rows.bind(1, b.id);
    while (rows.step()) b.events.push_back({rows.int64(0), rows.text(1), rows.real(2), rows.text(3)});
    // A read that fails midway yields no batch. A partial one would be acknowledged by id, marking
    // events as delivered that were never sent.
    if (!rows.failed()) out = std::move(b);
  }
  // Reached whether or not a batch was found; SQLite does not nest BEGIN, so a transaction left
  // open would make the next call fail.
  db_->exec("COMMIT", "finish reading a batch");
  return out;
}

bool EventQueue::Reader::hasUnbatched() {
  if (!connect()) return false;
  auto s = db_->prepare("SELECT EXISTS(SELECT 1 FROM events WHERE batch IS NULL)");
  return s.step() && s.int64(0) != 0;
}

int64_t EventQueue::Reader::unbatched() {
  if (!connect()) return 0;
  auto s = db_->prepare("SELECT count(*) FROM events WHERE batch IS NULL");
  return s.step() ? s.int64(0) : 0;
}

}  // namespace analytics
