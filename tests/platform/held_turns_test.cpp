// Kept turns are bounded: a picture spinning through every angle must not grow them past their budget, and turns
// no longer drawn are let go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/sdl/held_turns.h"

namespace {

TEST(HeldTurns, ASpinningPictureStaysWithinTheBudgetAndTurnsNotDrawnGo) {
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(screen);
  // Noise packs to nearly its own size, so a few turns fill the budget.
  SDL_Surface* noise = SDL_CreateRGBSurfaceWithFormat(0, 160, 160, 32, SDL_PIXELFORMAT_ABGR8888);
  std::mt19937 rng(5);
  auto* px = static_cast<Uint32*>(noise->pixels);
  for (int i = 0; i < 160 * 160; ++i) px[i] = rng();
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, noise);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  sdlfront::HeldTurns turns;
  const SDL_FRect dst{200, 100, 160, 160};
  const size_t onePicture = size_t(260) * 260 * 4;
  int kept = 0;
  for (int angle = 0; angle < 60; ++angle) {
    // Each angle in two frames: the first turns it afresh, the second keeps it, while the budget lasts.
    EXPECT_FALSE(turns.draw(r, "noise", tex, 160, 160, dst, angle, SDL_FLIP_NONE, 2 * angle));
    kept += turns.draw(r, "noise", tex, 160, 160, dst, angle, SDL_FLIP_NONE, 2 * angle + 1);
    ASSERT_LE(turns.packedBytes(), sdlfront::HeldTurns::BUDGET + onePicture);
  }
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 60);
  turns.drop(1000);
  EXPECT_EQ(turns.packedBytes(), 0u);
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(noise);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(screen);
}

}  // namespace
