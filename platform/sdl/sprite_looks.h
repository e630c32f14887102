// The pictures a sprite is drawn with in place of its art's own, made from that art as it is drawn and never
// from its tint: greyed and dimmed while its sprite button is off ("dimWhenOff"), wiped away where its tool
// passed ("reveal").
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "engine/object_store.h"
#include "platform/sdl/art_cache.h"

namespace sdlfront {

// Whether `o`'s sprite is drawn greyed this frame: the button it follows (its own, or the nearest above) is
// off.
bool greyedNow(const engine::ObjectStore& objects, const engine::GameObject& o);
// How many of its tool's points `o`'s sprite shows wiped this frame.
size_t wipedNow(const engine::GameObject& o);

class SpriteLooks {
 public:
  // A button that is off keeps this much of its colour against its grey,
  static constexpr float KEEP_COLOUR = 0.4f;
  // and this much of its brightness and of its opacity.
  static constexpr float KEEP_LIGHT = 0.6f, KEEP_ALPHA = 0.85f;
  // The part of a wiped disc's radius over which its edge fades.
  static constexpr float SOFT_EDGE = 0.35f;

  explicit SpriteLooks(ArtCache& art) : art_(art) {}
  ~SpriteLooks();
  SpriteLooks(const SpriteLooks&) = delete;
  SpriteLooks& operator=(const SpriteLooks&) = delete;

  // What to draw `o`'s sprite with this frame: `tex`, its picture just taken from the art cache, or one made
  // from it, greyed when `grey` (greyedNow); `tex` too when one cannot be made.
  ArtCache::Texture* look(const engine::GameObject& o, ArtCache::Texture& tex, bool grey);
  // Drops the looks not drawn since frame `usedSince` of the art cache.
  void evictUnused(uint64_t usedSince);
  size_t cached() const { return greyed_.size() + wiped_.size(); }

 private:
  struct Wiped {
    ArtCache::Texture tex;
    std::string key;  // the art it was made from
    bool greyed = false;
    SDL_Surface* source = nullptr;  // that art's pixels, greyed when it is
    std::vector<Uint8> keep;        // how much of each pixel stays, 0..255
    size_t stamped = 0;             // the points laid into `keep`
  };
  ArtCache::Texture* greyed(const std::string& name, const std::string& key, const ArtCache::Texture& tex);
  ArtCache::Texture* wiped(const engine::GameObject& o, const std::string& key, const ArtCache::Texture& tex,
                           bool grey);
  // A streamed texture of `s`'s pixels, with nothing of it cropped.
  bool upload(ArtCache::Texture& into, SDL_Surface* s);

  ArtCache& art_;
  std::unordered_map<std::string, ArtCache::Texture> greyed_;
  std::unordered_map<uint64_t, Wiped> wiped_;  // by object, index and generation
  std::vector<Uint32> rows_;                   // the wiped part, on its way to its texture
};

}  // namespace sdlfront
