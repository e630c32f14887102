// While a WalSyncCounter lives, SQLite connections opened after it count how often their write-ahead log
// reaches the disk.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

// A test of the write-ahead log's syncs has nothing to count where there is none.
#define SKIP_WITHOUT_WAL() \
  if (!testing_support::WalSyncCounter::hasLog()) GTEST_SKIP() << "no write-ahead log in this build"

namespace testing_support {

class WalSyncCounter {
 public:
  WalSyncCounter();
  ~WalSyncCounter();
  WalSyncCounter(const WalSyncCounter&) = delete;
  WalSyncCounter& operator=(const WalSyncCounter&) = delete;

  int syncs() const;
  // The browser build's SQLite keeps a rollback journal (one process, no shared memory): there is no log to
  // count.
  static bool hasLog() { return !sqlite3_compileoption_used("OMIT_WAL"); }

 private:
  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
};

}  // namespace testing_support
