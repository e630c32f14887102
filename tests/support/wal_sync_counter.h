// While a WalSyncCounter lives, SQLite connections opened after it count how often their write-ahead log
// reaches the disk.
#pragma once

#include <sqlite3.h>

namespace testing_support {

class WalSyncCounter {
 public:
  WalSyncCounter();
  ~WalSyncCounter();
  WalSyncCounter(const WalSyncCounter&) = delete;
  WalSyncCounter& operator=(const WalSyncCounter&) = delete;

  int syncs() const;

 private:
  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
};

}  // namespace testing_support
