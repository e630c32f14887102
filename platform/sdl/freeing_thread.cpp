#include "platform/sdl/freeing_thread.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <utility>
#include <thread>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sdlfront {
namespace {

// Blocks this large are mapped alone (the window lowers malloc's mapping threshold below it): freeing one unmaps it,
// and the thread that does so needs no heap of its own.
constexpr size_t LARGE = 256u << 10;

struct Queue {
  std::mutex m;
  std::condition_variable filled;
  std::vector<void*> blocks;
  bool installed = false, running = false;
  std::atomic<size_t> freed{0};
};

// Never destroyed: the thread waits on it until the process ends.
Queue& queue() {
  static Queue* q = new Queue;
  return *q;
}

void drain(std::vector<void*> taken) {
  Queue& q = queue();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(q.m);
      q.filled.wait(lock, [&] { return !q.blocks.empty(); });
      taken.swap(q.blocks);
    }
    for (void* p : taken) std::free(p);
    q.freed += taken.size();
    taken.clear();
  }
}

#ifdef __GLIBC__
void SDLCALL freeBlock(void* p) {
  if (p && malloc_usable_size(p) >= LARGE) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.m);
    if (!q.running) {
      std::vector<void*> spare;
      spare.reserve(256);
      q.blocks.reserve(256);
      try {
        std::thread(drain, std::move(spare)).detach();
        q.running = true;
      } catch (const std::system_error&) {
      }
    }
    if (q.running) {
      q.blocks.push_back(p);
      q.filled.notify_one();
      return;
    }
  }
  std::free(p);
}
#endif

}  // namespace

void freeLargeBlocksOnAThread() {
#ifdef __GLIBC__
  Queue& q = queue();
  if (std::exchange(q.installed, true)) return;
  // SDL on glibc allocates with the C library's malloc (its own functions only wrap it), so what it holds already is
  // freed by the same free.
  SDL_SetMemoryFunctions([](size_t n) { return std::malloc(n); },
                         [](size_t n, size_t size) { return std::calloc(n, size); },
                         [](void* p, size_t n) { return std::realloc(p, n); }, freeBlock);
#endif
}

size_t largeBlocksFreedOnTheThread() { return queue().freed; }

}  // namespace sdlfront
