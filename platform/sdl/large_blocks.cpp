#include "platform/sdl/large_blocks.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sdlfront {
namespace {

// Blocks this large are mapped alone (the window lowers malloc's mapping threshold below it): realloc grows
// or shrinks one with mremap, keeping its pages, and freeing one unmaps it, so the thread that does so needs
// no heap.
[[maybe_unused]] constexpr size_t LARGE = 256u << 10;
// Freed blocks kept at most, oldest handed back first: more than a frame lets go of in a scene change.
[[maybe_unused]] constexpr size_t MAX_KEPT = 32u << 20;

struct Kept {
  void* p;
  size_t size;
};

struct State {
  std::mutex m;
  std::condition_variable filled;
  std::vector<Kept> kept;
  size_t keptBytes = 0;
  std::vector<void*> toFree;
  bool installed = false, running = false;
  std::atomic<size_t> reused{0}, freed{0};
};

// Never destroyed: the thread waits on it until the process ends.
State& state() {
  static State* s = new State;
  return *s;
}

void drain(std::vector<void*> taken) {
  State& s = state();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(s.m);
      s.filled.wait(lock, [&] { return !s.toFree.empty(); });
      taken.swap(s.toFree);
    }
    for (void* p : taken) std::free(p);
    s.freed += taken.size();
    taken.clear();
  }
}

// Hands `p` to the thread, starting it the first time; frees it at once where no thread can be started. Under
// s.m.
void toThread(State& s, void* p) {
  if (!s.running) {
    std::vector<void*> spare;
    try {
      spare.reserve(256);
      s.toFree.reserve(256);
      std::thread(drain, std::move(spare)).detach();
      s.running = true;
    } catch (const std::exception&) {
    }
  }
  if (!s.running) {
    std::free(p);
    return;
  }
  s.toFree.push_back(p);
  s.filled.notify_one();
}

#ifdef __GLIBC__
void* SDLCALL allocate(size_t n) {
  if (n < LARGE) return std::malloc(n);
  State& s = state();
  Kept k{nullptr, 0};
  {
    std::lock_guard<std::mutex> lock(s.m);
    if (s.kept.empty()) return std::malloc(n);
    // The smallest that holds it, shrunk; else the largest, grown: the fewest fresh pages either way.
    auto best = s.kept.end();
    for (auto it = s.kept.begin(); it != s.kept.end(); ++it) {
      const bool fits = it->size >= n;
      if (best == s.kept.end() || (fits && (best->size < n || it->size < best->size)) ||
          (!fits && best->size < n && it->size > best->size))
        best = it;
    }
    k = *best;
    s.kept.erase(best);
    s.keptBytes -= k.size;
  }
  void* p = std::realloc(k.p, n);
  if (!p) {
    std::lock_guard<std::mutex> lock(s.m);
    toThread(s, k.p);
    return std::malloc(n);
  }
  ++s.reused;
  return p;
}

void SDLCALL release(void* p) {
  if (!p) return;
  const size_t size = malloc_usable_size(p);
  if (size < LARGE) {
    std::free(p);
    return;
  }
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  s.kept.push_back({p, size});
  s.keptBytes += size;
  while (s.keptBytes > MAX_KEPT) {
    s.keptBytes -= s.kept.front().size;
    toThread(s, s.kept.front().p);
    s.kept.erase(s.kept.begin());
  }
}
#endif

}  // namespace

void manageLargeBlocks() {
#ifdef __GLIBC__
  State& s = state();
  if (std::exchange(s.installed, true)) return;
  // SDL on glibc allocates with the C library's malloc (its own functions only wrap it), so what it holds
  // already is freed by the same free.
  SDL_SetMemoryFunctions(
      allocate, [](size_t n, size_t size) { return std::calloc(n, size); },
      [](void* p, size_t n) { return std::realloc(p, n); }, release);
#endif
}

void handBackUnusedLargeBlocks() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.m);
  for (const Kept& k : s.kept) toThread(s, k.p);
  s.kept.clear();
  s.keptBytes = 0;
}

size_t largeBlocksReused() {
  return state().reused;
}
size_t largeBlocksFreedOnTheThread() {
  return state().freed;
}

}  // namespace sdlfront
