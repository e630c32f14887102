#include "platform/sdl/held_turns.h"

#include <algorithm>

namespace sdlfront {

namespace {

// `turn` over the frame where SDL lays a turned picture, in `tex`'s colour and fade.
void lay(SDL_Renderer* r, SDL_Texture* turn, SDL_Texture* tex, const SDL_Rect& at) {
  Uint8 cr, cg, cb, a;
  SDL_GetTextureColorMod(tex, &cr, &cg, &cb);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_SetTextureColorMod(turn, cr, cg, cb);
  SDL_SetTextureAlphaMod(turn, a);
  SDL_SetTextureBlendMode(turn, SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(r, turn, nullptr, &at);
}

// The turned picture's own pixels, clear around it, in a picture of `at`'s size; null when it cannot be made.
SDL_Surface* turnAfresh(SDL_Renderer* r, SDL_Texture* tex, Uint32 format, const SDL_Rect& at, const SDL_FRect& in,
                        double deg, SDL_RendererFlip flip) {
  SDL_Texture* t = turnedCopy(r, tex, format, at.w, at.h, in, deg, flip);
  SDL_Surface* s = t ? SDL_CreateRGBSurfaceWithFormat(0, at.w, at.h, 32, format) : nullptr;
  if (s) {
    SDL_Texture* target = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, t);
    if (SDL_RenderReadPixels(r, nullptr, format, s->pixels, s->pitch) != 0) SDL_FreeSurface(s), s = nullptr;
    SDL_SetRenderTarget(r, target);
  }
  SDL_DestroyTexture(t);
  return s;
}

}  // namespace

SDL_Texture* turnedCopy(SDL_Renderer* r, SDL_Texture* tex, Uint32 format, int w, int h, const SDL_FRect& in,
                        double deg, SDL_RendererFlip flip) {
  SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(r);
  SDL_Rect clip;
  SDL_RenderGetClipRect(r, &clip);
  SDL_SetRenderTarget(r, t);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  Uint8 cr, cg, cb, a;
  SDL_GetTextureColorMod(tex, &cr, &cg, &cb);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_RenderCopyExF(r, tex, nullptr, &in, deg, nullptr, flip);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, cr, cg, cb);
  SDL_SetTextureAlphaMod(tex, a);
  SDL_SetRenderTarget(r, target);
  SDL_RenderSetClipRect(r, SDL_RectEmpty(&clip) ? nullptr : &clip);
  return t;
}

bool HeldTurns::draw(SDL_Renderer* r, const std::string& key, SDL_Texture* tex, int texW, int texH,
                     const SDL_FRect& dst, double deg, SDL_RendererFlip flip, uint64_t frame) {
  // SDL places a turned picture from the whole pixels of `dst` and turns it about their centre, within half the
  // longer side of them.
  const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h), m = std::max(w, h) / 2 + 2;
  const SDL_Rect at{static_cast<int>(dst.x) - m, static_cast<int>(dst.y) - m, w + 2 * m, h + 2 * m};
  key_ = key;
  for (const double v : {deg, double(dst.w), double(dst.h), double(flip)}) {
    key_ += '/';
    key_ += std::to_string(v);
  }
  SDL_Surface* s = nullptr;
  if (auto it = turns_.find(key_); it != turns_.end()) {
    it->second.lastUsed = frame;
    s = it->second.picture.unpack();
  } else {
    auto [seen, first] = seen_.try_emplace(key_, frame);
    const bool again = !first && seen->second != frame;
    seen->second = frame;
    if (!again || bytes_ >= BUDGET || !SDL_RenderTargetSupported(r)) return false;
    seen_.erase(seen);
    // In the format SDL's turn leaves it in, so it blends as the turn did: the texture's own when drawn at its
    // size, else the one SDL scales it into first.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (w == texW && h == texH) SDL_QueryTexture(tex, &format, nullptr, nullptr, nullptr);
    const SDL_FRect in{float(m), float(m), dst.w, dst.h};
    if (!(s = turnAfresh(r, tex, format, at, in, deg, flip))) return false;
    Turn turn{PackedPicture::pack(*s), frame};
    bytes_ += turn.picture.packedBytes();
    if (!turn.picture.empty()) turns_.emplace(key_, std::move(turn));
  }
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
  SDL_FreeSurface(s);
  if (!t) return false;
  lay(r, t, tex, at);
  SDL_DestroyTexture(t);
  return true;
}

void HeldTurns::drop(uint64_t since) {
  for (auto it = turns_.begin(); it != turns_.end();) {
    if (it->second.lastUsed >= since) {
      ++it;
      continue;
    }
    bytes_ -= it->second.picture.packedBytes();
    it = turns_.erase(it);
  }
  std::erase_if(seen_, [since](const auto& e) { return e.second < since; });
}

}  // namespace sdlfront
