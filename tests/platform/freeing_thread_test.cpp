// The window's large frees leave the frame's thread and are still done; small ones are done where they are asked.
#include "platform/sdl/freeing_thread.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

size_t freedWithin(size_t expected, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (sdlfront::largeBlocksFreedOnTheThread() < expected && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return sdlfront::largeBlocksFreedOnTheThread();
}

TEST(FreeingThread, LargeBlocksFreedFromManyThreadsAreAllFreedThereAndSmallOnesAreNot) {
  sdlfront::freeLargeBlocksOnAThread();
  sdlfront::freeLargeBlocksOnAThread();  // installed once: the second call changes nothing
  const size_t before = sdlfront::largeBlocksFreedOnTheThread();
  // Several threads at once, the first of them starting the freeing thread.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 16; ++i) {
        void* large = SDL_malloc(1 << 20);
        void* small = SDL_calloc(1, 4096);
        ASSERT_TRUE(large && small);
        static_cast<char*>(large)[(1 << 20) - 1] = 1;
        SDL_free(small);
        SDL_free(large);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(freedWithin(before + 64, std::chrono::seconds(10)), before + 64);
  SDL_free(nullptr);
  SDL_free(SDL_malloc(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(sdlfront::largeBlocksFreedOnTheThread(), before + 64);
}

}  // namespace
