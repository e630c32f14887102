// The window's large blocks: one freed is taken by the next large allocation, grown or shrunk to its size;
// those not taken by the frame's end are freed on the thread, from however many threads they were let go;
// small ones are neither kept nor handed over.
#include "platform/sdl/large_blocks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t MiB = 1 << 20;

size_t freedWithin(size_t expected) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sdlfront::largeBlocksFreedOnTheThread() < expected && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return sdlfront::largeBlocksFreedOnTheThread();
}

// Every byte written, so a block smaller than asked for shows under the address sanitizer.
void* filled(size_t n) {
  void* p = SDL_malloc(n);
  if (p) std::memset(p, 0x5A, n);
  return p;
}

TEST(LargeBlocks, AFreedBlockIsTakenByTheNextLargeAllocationGrownOrShrunk) {
  sdlfront::manageLargeBlocks();
  sdlfront::manageLargeBlocks();  // installed once: the second call changes nothing
  sdlfront::handBackUnusedLargeBlocks();
  const size_t reused = sdlfront::largeBlocksReused(), freed = sdlfront::largeBlocksFreedOnTheThread();
  SDL_free(filled(2 * MiB));
  SDL_free(filled(1 * MiB));
  void* grown = filled(3 * MiB);   // the larger, grown
  void* shrunk = filled(MiB / 2);  // the other, the one that holds it
  void* fresh = filled(MiB);       // none kept
  void* small = filled(4096);
  ASSERT_TRUE(grown && shrunk && fresh && small);
  EXPECT_EQ(sdlfront::largeBlocksReused() - reused, 2u);
  for (void* p : {grown, shrunk, fresh, small}) SDL_free(p);
  sdlfront::handBackUnusedLargeBlocks();
  EXPECT_EQ(freedWithin(freed + 3), freed + 3);
  // Handed back, none is kept for the next.
  SDL_free(filled(MiB));
  EXPECT_EQ(sdlfront::largeBlocksReused() - reused, 2u);
  sdlfront::handBackUnusedLargeBlocks();
  EXPECT_EQ(freedWithin(freed + 4), freed + 4);
}

TEST(LargeBlocks, BlocksLetGoFromManyThreadsAreEachTakenAgainOrFreedOnce) {
  sdlfront::manageLargeBlocks();
  sdlfront::handBackUnusedLargeBlocks();
  const size_t reused = sdlfront::largeBlocksReused(), freed = sdlfront::largeBlocksFreedOnTheThread();
  constexpr int THREADS = 4, EACH = 16;
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < EACH; ++i) {
        void* large = filled(MiB + i * 4096);
        void* small = SDL_calloc(1, 4096);
        ASSERT_TRUE(large && small);
        SDL_free(small);
        SDL_free(large);
        if (i % 4 == 3) sdlfront::handBackUnusedLargeBlocks();
      }
    });
  for (auto& t : threads) t.join();
  sdlfront::handBackUnusedLargeBlocks();
  // Every allocation not served by a kept block made a block of its own, and each of those is freed once.
  const size_t made = THREADS * EACH - (sdlfront::largeBlocksReused() - reused);
  EXPECT_EQ(freedWithin(freed + made) - freed, made);
  SDL_free(SDL_malloc(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(sdlfront::largeBlocksFreedOnTheThread() - freed, made);
}

}  // namespace
