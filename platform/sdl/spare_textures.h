// Streamed textures a scene change let go of, kept for the same frame's new art: a picture of the same size
// and format is unpacked into one of them instead of into fresh memory, which the system clears page by page
// first (a whole-screen picture took 3.7 ms to make, most of it that).
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace sdlfront {

class SpareTextures {
 public:
  SpareTextures() = default;
  ~SpareTextures() { clear(); }
  SpareTextures(const SpareTextures&) = delete;
  SpareTextures& operator=(const SpareTextures&) = delete;

  // Keeps `t` for take() when it can be streamed into; destroys it otherwise.
  void give(SDL_Texture* t);
  // A kept streamed texture of this format and size, its mods, blending and filtering as a new one has them;
  // null when none is kept. Its pixels are the old picture's: the caller writes every one.
  SDL_Texture* take(SDL_Renderer* r, Uint32 format, int w, int h);
  // Destroys those not taken, so their memory goes back.
  void clear();
  size_t size() const { return kept_.size(); }

 private:
  std::vector<SDL_Texture*> kept_;
  std::optional<SDL_ScaleMode> freshScale_;  // what SDL gives a new texture
};

}  // namespace sdlfront
