// Pictures held at a tilt, turned once: SDL's software renderer turns a picture afresh every time it is drawn
// (most of a millisecond for a button), so a turn drawn again in a later frame is kept, packed, and laid down from
// then on, pixel for pixel as SDL turns it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/sdl/packed_picture.h"

namespace sdlfront {

// `tex` turned by `deg` (and flipped) into `in` on a new, clear w x h render target in `format`, copied in its own
// colours, as SDL's software renderer turns it; at 0 degrees unflipped, a plain copy. The renderer's target and clip
// and the texture's mods are left as they were. Null when no such target can be made.
SDL_Texture* turnedCopy(SDL_Renderer* r, SDL_Texture* tex, Uint32 format, int w, int h, const SDL_FRect& in,
                        double deg, SDL_RendererFlip flip);

class HeldTurns {
 public:
  // Packed turns kept at most: every angle a rocking button passes through, not a spinning fan's.
  static constexpr size_t BUDGET = 1u << 20;

  // Draws `tex` (sized texW x texH, its picture cached under `key`, blended, with the colour and alpha mods set on
  // it) into `dst`, turned by `deg` with `flip` as SDL_RenderCopyExF would, from a kept turn. False, drawing
  // nothing, when the turn is new this frame, when the budget is spent, or when `r` has no render targets.
  bool draw(SDL_Renderer* r, const std::string& key, SDL_Texture* tex, int texW, int texH, const SDL_FRect& dst,
            double deg, SDL_RendererFlip flip, uint64_t frame);
  // Forgets the turns and sightings not drawn since frame `since`.
  void drop(uint64_t since);
  size_t packedBytes() const { return bytes_; }

 private:
  struct Turn {
    PackedPicture picture;
    uint64_t lastUsed;
  };
  std::unordered_map<std::string, Turn> turns_;
  std::unordered_map<std::string, uint64_t> seen_;  // turns drawn once, and the frame they were last drawn in
  size_t bytes_ = 0;
  std::string key_;
};

}  // namespace sdlfront
