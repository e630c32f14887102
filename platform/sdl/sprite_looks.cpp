/*
 * Makes the textures drawn in place of a sprite's own art when it is greyed, partly wiped away, or
 * both. look() picks the path: greyed copies are cached by art key and shared, while a wiped
 * picture belongs to one object and keeps its source pixels and a mask, so new points add to the
 * old. Both start from a raster copy of the art and stamp the frame they were last used in, which
 * evictUnused() goes by.
 */
#include "platform/sdl/sprite_looks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdlfront {
namespace {

Uint32* pixelAt(SDL_Surface* s, int x, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x;
}

// Each pixel moved toward its grey and darkened, and a little faded, in place; ARGB8888.
void grey(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    Uint32* row = pixelAt(s, 0, y);
    for (int x = 0; x < s->w; ++x) {
      const Uint32 p = row[x];
      const float r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      const float lum = 0.299f * r + 0.587f * g + 0.114f * b;
      // Clamped to a byte, so that no channel spills into its neighbour when they are shifted
      // together.
      auto ch = [&](float c) {
        const float v = (lum + (c - lum) * SpriteLooks::KEEP_COLOUR) * SpriteLooks::KEEP_LIGHT;
        return static_cast<Uint32>(std::clamp(v + 0.5f, 0.0f, 255.0f));
      };
      const Uint32 a = static_cast<Uint32>(((p >> 24) & 0xFF) * SpriteLooks::KEEP_ALPHA + 0.5f);
      row[x] = a << 24 | ch(r) << 16 | ch(g) << 8 | ch(b);
    }
  }
}

// The generation is part of the key, so an object with the same index but another generation never
// picks up this one's wiping.
uint64_t slotOf(const engine::GameObject& o) {
  return uint64_t(o.id.index) << 32 | o.id.gen;
}

}  // namespace

// The nearest button decides, the object's own first and then up through its parents; with none on
// the way it is not greyed.
bool greyedNow(const engine::ObjectStore& objects, const engine::GameObject& o) {
  if (!o.sprite || !o.sprite->dimWhenOff) return false;
  for (const engine::GameObject* p = &o; p; p = objects.get(p->parent))
    if (p->button) return !p->button->enabled;
  return false;
}

size_t wipedNow(const engine::GameObject& o) {
  return o.sprite && o.sprite->reveal ? o.sprite->reveal->points.size() : 0;
}

SpriteLooks::~SpriteLooks() {
  for (auto& [k, t] : greyed_) SDL_DestroyTexture(t.tex);
  for (auto& [k, w] : wiped_) SDL_DestroyTexture(w.tex.tex), SDL_FreeSurface(w.source);
}

// A sprite both greyed and wiped takes the wiped path, which greys its own source. When no look
// can be made, the plain art is drawn.
ArtCache::Texture* SpriteLooks::look(const engine::GameObject& o, ArtCache::Texture& tex, bool grey) {
  if (!grey && !wipedNow(o)) return &tex;
  // The key image() took it by, before anything else asks the cache.
  const std::string key = art_.lastKey();
  ArtCache::Texture* made = wipedNow(o) ? wiped(o, key, tex, grey) : greyed(o.sprite->frame, key, tex);
  return made ? made : &tex;
}

// The surface must be ARGB8888 and stays the caller's. On false no texture is left in `into`.
bool SpriteLooks::upload(ArtCache::Texture& into, SDL_Surface* s) {
  SDL_Renderer* r = art_.target();
  if (!r) return false;
  into.tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
  if (into.tex && SDL_UpdateTexture(into.tex, nullptr, s->pixels, s->pitch) != 0)
    SDL_DestroyTexture(into.tex), into.tex = nullptr;
  if (!into.tex) return false;
  SDL_SetTextureBlendMode(into.tex, SDL_BLENDMODE_BLEND);
  into.w = s->w, into.h = s->h;
  return true;
}

// A failure is not cached, so the next call tries again.
ArtCache::Texture* SpriteLooks::greyed(const std::string& name, const std::string& key,
                                       const ArtCache::Texture& tex) {
  if (auto it = greyed_.find(key); it != greyed_.end()) {
    it->second.lastUsed = art_.frame();
    return &it->second;
  }
  SDL_Surface* s = art_.rasterCopy(name, tex.w, tex.h);
  if (!s) return nullptr;
  grey(s);
  ArtCache::Texture t{};
  t.lastUsed = art_.frame();
  const bool ok = upload(t, s);
  SDL_FreeSurface(s);
  return ok ? &greyed_.emplace(key, t).first->second : nullptr;
}

ArtCache::Texture* SpriteLooks::wiped(const engine::GameObject& o, const std::string& key,
                                      const ArtCache::Texture& tex, bool greyNow) {
  const engine::Sprite& sprite = *o.sprite;
  const engine::Reveal& reveal = *sprite.reveal;
  const auto size = art_.worldSize(sprite.frame, sprite.size);
  if (!size || size->x <= 0 || size->y <= 0) return nullptr;
  Wiped& w = wiped_[slotOf(o)];
  // Another picture, size or greying starts it over from the art, every point laid again.
  if (!w.source || w.key != key || w.greyed != greyNow || w.stamped > reveal.points.size()) {
    SDL_Surface* s = art_.rasterCopy(sprite.frame, tex.w, tex.h);
    if (!s) {
      wiped_.erase(slotOf(o));
      return nullptr;
    }
    if (greyNow) grey(s);
    // Wiped{} sets the stamped count back to 0, so the loop below lays every point again.
    SDL_DestroyTexture(w.tex.tex), SDL_FreeSurface(w.source);
    w = Wiped{};
    if (!upload(w.tex, s)) {
      SDL_FreeSurface(s);
      wiped_.erase(slotOf(o));
      return nullptr;
    }
    w.source = s, w.key = key, w.greyed = greyNow;
    // One byte a pixel, the share of the art's alpha that stays: 255 is untouched, 0 wiped clear.
    w.keep.assign(size_t(s->w) * size_t(s->h), 255);
  }
  w.tex.lastUsed = art_.frame();
  if (w.stamped == reveal.points.size()) return &w.tex;
  const int pw = w.source->w, ph = w.source->h;
  // Local units to the raster's pixels, y down.
  const float kx = pw / size->x, ky = ph / size->y;
  const float rx = reveal.radius * kx, ry = reveal.radius * ky, inner = 1 - SOFT_EDGE;
  // The box starts inside out, so it stays empty when no new point touches the picture.
  int x0 = pw, y0 = ph, x1 = 0, y1 = 0;
  for (; w.stamped < reveal.points.size(); ++w.stamped) {
    const engine::Vec2 p = reveal.points[w.stamped];
    const float cx = (p.x + size->x / 2) * kx, cy = (size->y / 2 - p.y) * ky;
    const int ax = std::max(0, static_cast<int>(std::floor(cx - rx))),
              bx = std::min(pw, static_cast<int>(std::ceil(cx + rx)));
    const int ay = std::max(0, static_cast<int>(std::floor(cy - ry))),
              by = std::min(ph, static_cast<int>(std::ceil(cy + ry)));
    // A point wholly outside still counts as stamped.
    if (ax >= bx || ay >= by) continue;
    x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    for (int y = ay; y < by; ++y) {
      Uint8* keep = &w.keep[size_t(y) * pw];
      const float dy = (y + 0.5f - cy) / ry;
      for (int x = ax; x < bx; ++x) {
        const float dx = (x + 0.5f - cx) / rx;
        const float t = std::clamp((std::sqrt(dx * dx + dy * dy) - inner) / SOFT_EDGE, 0.0f, 1.0f);
        // Halfway across the soft edge t is 0.5 and 128 stays; inside it 0, at the rim 255.
        const auto stays = static_cast<Uint8>(t * t * (3 - 2 * t) * 255.0f + 0.5f);
        // The minimum keeps overlapping points from adding up, and nothing wiped comes back.
        keep[x] = std::min(keep[x], stays);
      }
    }
  }
  if (x0 >= x1 || y0 >= y1) return &w.tex;
  // Only the part the new points reached goes up again.
  const int cw = x1 - x0, chh = y1 - y0;
  if (rows_.size() < size_t(cw) * size_t(chh)) rows_.resize(size_t(cw) * size_t(chh));
  for (int y = y0; y < y1; ++y) {
    const Uint32* from = pixelAt(w.source, x0, y);
    const Uint8* keep = &w.keep[size_t(y) * pw + x0];
    Uint32* to = &rows_[size_t(y - y0) * cw];
    for (int x = 0; x < cw; ++x) {
      // Worked from the untouched source each time, so rounding does not build up: alpha 200 with
      // keep 128 gives 100.
      const Uint32 a = ((from[x] >> 24) * keep[x] + 127) / 255;
      to[x] = a << 24 | (from[x] & 0xFFFFFF);
    }
  }
  const SDL_Rect part{x0, y0, cw, chh};
  SDL_UpdateTexture(w.tex.tex, &part, rows_.data(), cw * 4);
  return &w.tex;
}

// A wiped entry dropped here is rebuilt from all its points if its object is drawn again.
void SpriteLooks::evictUnused(uint64_t usedSince) {
  std::erase_if(greyed_, [&](auto& kv) {
    if (kv.second.lastUsed >= usedSince) return false;
    SDL_DestroyTexture(kv.second.tex);
    return true;
  });
  std::erase_if(wiped_, [&](auto& kv) {
    if (kv.second.tex.lastUsed >= usedSince) return false;
    SDL_DestroyTexture(kv.second.tex.tex), SDL_FreeSurface(kv.second.source);
    return true;
  });
}

}  // namespace sdlfront
