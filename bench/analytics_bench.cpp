// How many analytics events a second the queue takes: pushed from several threads, and made durable a frame
// at a time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analytics/event_queue.h"

namespace {

namespace fs = std::filesystem;

struct TempDb {
  TempDb() {
    std::string pattern = (fs::temp_directory_path() / "coolfix-qbench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
    QueueLimits limits;
    limits.maxQueued = 100'000'000;
    limits.maxKept = 0;
    store = std::make_unique<engine::PersistentStore>(dir / "coolfix.db");
    queue = std::make_unique<analytics::EventQueue>(*store, limits);
  }
  ~TempDb() {
    queue.reset();
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  using QueueLimits = analytics::QueueLimits;
  fs::path dir;
  std::unique_ptr<engine::PersistentStore> store;
  std::unique_ptr<analytics::EventQueue> queue;
};

// Events made durable: range(0) events queued, then one end-of-frame transaction (with its fsync).
void BM_QueueDurableFrame(benchmark::State& state) {
  TempDb db;
  const int n = int(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i)
      db.queue->push("Admob_iAd_LoadRequest_H_Ecpm", 1712345678.0 + i, "1712345678000-4242");
    if (!db.store->flush()) state.SkipWithError("flush failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueueDurableFrame)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Handing events to the queue from several threads at once (the ad network's and the main thread);
// the first thread ends a frame every 1000 events so the pending list stays a frame's worth.
TempDb* shared = nullptr;
void BM_QueuePushFromThreads(benchmark::State& state) {
  if (state.thread_index() == 0) shared = new TempDb();
  long k = 0;
  for (auto _ : state) {
    shared->queue->push("Admob_iAd_LoadRequest_H_Ecpm", 1712345678.0, "1712345678000-4242");
    if (state.thread_index() == 0 && ++k % 1000 == 0) {
      state.PauseTiming();
      shared->store->flush();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
  if (state.thread_index() == 0) {
    delete shared;
    shared = nullptr;
  }
}
BENCHMARK(BM_QueuePushFromThreads)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace
