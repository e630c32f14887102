// Fuzzes the event queue's start: any bytes as an old event log are taken over, and events queued after it,
// whatever its tail, are all in the database afterwards.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "analytics/event_queue.h"
#include "engine/persistent_store.h"
#include "fuzz/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

int64_t countNamed(const fs::path& db, const char* name) {
  sqlite3* h = nullptr;
  int64_t n = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT count(*) FROM events WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(h);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path dir = fuzzing::scratchFolder("coolfix-log-fuzz");
  const fs::path db = dir / "coolfix.db", old = dir / "events.jsonl";
  std::ofstream(old, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::PersistentStore store(db, fuzzing::quiet);
    analytics::EventQueue queue(store, {}, old);
    for (int i = 0; i < 3; ++i) queue.push("after_the_tail", 1.0 + i, "fuzz");
    if (!store.flush()) __builtin_trap();
  }
  if (countNamed(db, "after_the_tail") != 3) __builtin_trap();
  return 0;
}
