#include "support/wal_sync_counter.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>

namespace testing_support {

namespace {

std::atomic<int> walSyncs{0};
sqlite3_vfs* realVfs = nullptr;

// The real file's methods with xSync counted; one copy for each set the real VFS hands out.
struct CountedMethods {
  sqlite3_io_methods methods;
  const sqlite3_io_methods* real;
};

int countedSync(sqlite3_file* f, int flags) {
  const auto* m = reinterpret_cast<const CountedMethods*>(f->pMethods);
  ++walSyncs;
  return m->real->xSync(f, flags);
}

const sqlite3_io_methods* counted(const sqlite3_io_methods* real) {
  static std::mutex m;
  static std::map<const sqlite3_io_methods*, CountedMethods> copies;
  std::lock_guard lock(m);
  auto [it, fresh] = copies.try_emplace(real, CountedMethods{*real, real});
  if (fresh) it->second.methods.xSync = countedSync;
  return &it->second.methods;
}

// The real VFS opens the file in place; a log then gets the counting methods.
int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  const int rc = realVfs->xOpen(realVfs, name, f, flags, outFlags);
  if (rc == SQLITE_OK && (flags & SQLITE_OPEN_WAL) && f->pMethods) f->pMethods = counted(f->pMethods);
  return rc;
}

}  // namespace

WalSyncCounter::WalSyncCounter() : real_(sqlite3_vfs_find(nullptr)) {
  realVfs = real_;
  walSyncs = 0;
  vfs_ = *real_;
  vfs_.zName = "wal-sync-counter";
  vfs_.pNext = nullptr;
  vfs_.xOpen = countingOpen;
  sqlite3_vfs_register(&vfs_, 1);
}

WalSyncCounter::~WalSyncCounter() {
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
}

int WalSyncCounter::syncs() const {
  return walSyncs.load();
}

}  // namespace testing_support
