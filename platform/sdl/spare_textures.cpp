/*
 * Keeps streaming textures between give() and take(), matched by exact format and size. A taken
 * one is reset to a new texture's state but not its pixels, and those left over are destroyed by
 * clear().
 */
#include "platform/sdl/spare_textures.h"

#include <algorithm>

namespace sdlfront {

void SpareTextures::give(SDL_Texture* t) {
  if (!t) return;
  int access = 0;
  // Ownership passes here either way, so the caller must not use the texture afterwards.
  if (SDL_QueryTexture(t, nullptr, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_STREAMING) {
    SDL_DestroyTexture(t);
    return;
  }
  kept_.push_back(t);
}

SDL_Texture* SpareTextures::take(SDL_Renderer* r, Uint32 format, int w, int h) {
  const auto it = std::find_if(kept_.begin(), kept_.end(), [&](SDL_Texture* t) {
    Uint32 f = 0;
    int tw = 0, th = 0;
    return SDL_QueryTexture(t, &f, nullptr, &tw, &th) == 0 && f == format && tw == w && th == h;
  });
  if (it == kept_.end()) return nullptr;
  if (!freshScale_) {
    // The filtering a new texture gets follows a hint, read by SDL when it makes one.
    SDL_Texture* probe = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, 1, 1);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (!probe || SDL_GetTextureScaleMode(probe, &mode) != 0) {
      SDL_DestroyTexture(probe);
      // Nothing has been erased yet, so the match stays kept for a later call.
      return nullptr;
    }
    SDL_DestroyTexture(probe);
    freshScale_ = mode;
  }
  SDL_Texture* t = *it;
  // From here the texture is the caller's, and clear() no longer destroys it.
  kept_.erase(it);
  SDL_SetTextureColorMod(t, 255, 255, 255);
  SDL_SetTextureAlphaMod(t, 255);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(t, *freshScale_);
  return t;
}

void SpareTextures::clear() {
  for (SDL_Texture* t : kept_) SDL_DestroyTexture(t);
  kept_.clear();
}

}  // namespace sdlfront
