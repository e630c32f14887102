// A texture handed back at a scene change comes out for a picture of its size and format only, set as a new
// one is, so a picture unpacked into it draws as it would into a new texture.
#include "platform/sdl/spare_textures.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// The software renderer draws into the surface, so no window is needed. Members are initialised in
// declaration order, which puts the surface first, and the destructor goes the other way: the
// renderer must be gone before the pixels it draws into are freed.
struct Target {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  ~Target() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
  }
};

// What a picture can leave changed on a texture it was drawn from. Any field left out here would
// go unnoticed by the comparison in the test below.
struct State {
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_INVALID;
  SDL_ScaleMode scale = SDL_ScaleModeBest;
  bool operator==(const State&) const = default;
};

State stateOf(SDL_Texture* t) {
  State s;
  SDL_GetTextureColorMod(t, &s.r, &s.g, &s.b);
  SDL_GetTextureAlphaMod(t, &s.a);
  SDL_GetTextureBlendMode(t, &s.blend);
  SDL_GetTextureScaleMode(t, &s.scale);
  return s;
}

SDL_Texture* streamed(SDL_Renderer* r, Uint32 format, int w, int h) {
  return SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, w, h);
}

TEST(SpareTextures, ATextureTakenBackIsSetAsANewOne) {
  Target target;
  // One format with alpha and one without, each with its own pool.
  for (Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_RGB888}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    sdlfront::SpareTextures spares;
    SDL_Texture* used = streamed(target.r, format, 40, 30);
    ASSERT_NE(used, nullptr);
    // As a faded, tinted, filtered picture leaves it.
    SDL_SetTextureColorMod(used, 10, 20, 30);
    SDL_SetTextureAlphaMod(used, 40);
    SDL_SetTextureBlendMode(used, SDL_BLENDMODE_ADD);
    SDL_SetTextureScaleMode(used, SDL_ScaleModeLinear);
    spares.give(used);
    // Made while the used one is in the pool, so the two are distinct textures. Its state is the
    // expected one rather than constants, as the scale mode SDL gives a new texture follows a
    // hint.
    SDL_Texture* fresh = streamed(target.r, format, 40, 30);
    SDL_Texture* again = spares.take(target.r, format, 40, 30);
    EXPECT_EQ(again, used);
    EXPECT_EQ(stateOf(again), stateOf(fresh));
    // Taking a texture removes it from the pool, so the test owns it and destroys it.
    EXPECT_EQ(spares.size(), 0u);
    SDL_DestroyTexture(fresh);
    SDL_DestroyTexture(again);
  }
}

TEST(SpareTextures, OnlyTheSameSizeAndFormatComeBack) {
  Target target;
  sdlfront::SpareTextures spares;
  spares.give(streamed(target.r, SDL_PIXELFORMAT_ABGR8888, 40, 30));
  // Sides swapped: still 1200 pixels, so matching by area or byte count would wrongly find it.
  EXPECT_EQ(spares.take(target.r, SDL_PIXELFORMAT_ABGR8888, 30, 40), nullptr);
  EXPECT_EQ(spares.take(target.r, SDL_PIXELFORMAT_ABGR8888, 40, 31), nullptr);
  // Also four bytes a pixel, but with red and blue in each other's place.
  EXPECT_EQ(spares.take(target.r, SDL_PIXELFORMAT_ARGB8888, 40, 30), nullptr);
  // A failed take leaves the spare where it was, ready for the right request.
  EXPECT_EQ(spares.size(), 1u);
  SDL_Texture* t = spares.take(target.r, SDL_PIXELFORMAT_ABGR8888, 40, 30);
  EXPECT_NE(t, nullptr);
  SDL_DestroyTexture(t);
}

TEST(SpareTextures, OneThatCannotBeStreamedIntoIsNotKept) {
  Target target;
  sdlfront::SpareTextures spares;
  // SDL locks only streaming textures for writing, so neither static nor target ones could have a
  // picture unpacked into them. A null is accepted and adds nothing.
  spares.give(SDL_CreateTexture(target.r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 40, 30));
  spares.give(SDL_CreateTexture(target.r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 40, 30));
  spares.give(nullptr);
  EXPECT_EQ(spares.size(), 0u);
  spares.give(streamed(target.r, SDL_PIXELFORMAT_ABGR8888, 40, 30));
  spares.clear();
  EXPECT_EQ(spares.size(), 0u);
}

}  // namespace
