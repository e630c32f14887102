#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/bar_fill.h"
#include "platform/sdl/visible_part.h"

namespace sdlfront {
namespace {

Uint8 channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void Painter::paint(SDL_Renderer* r, const DisplayList& list, const KeptFrame::Plan& plan,
                    const FrameView& view) {
  r_ = r;
  const auto& items = list.items();
  // Each item is clipped to its own area: the game's view, or the rect an overlay holds beside it.
  if (plan.whole) {
    const KeptFrame::Part& all = plan.parts.front();
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    if (all.clear) {
      SDL_RenderClear(r_);
      BarFill::paint(r_, art_, list, view, nullptr);
    }
    int clipped = -1;
    for (size_t k = all.from; k < items.size(); ++k) {
      if (items[k].area != clipped) SDL_RenderSetClipRect(r_, &view.area(clipped = items[k].area).vp);
      item(items[k], nullptr, view);
    }
  } else {
    for (const KeptFrame::Part& part : plan.parts) {
      if (!part.clear) continue;
      SDL_RenderSetClipRect(r_, &part.rect);
      SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
      SDL_RenderFillRect(r_, &part.rect);
      BarFill::paint(r_, art_, list, view, &part.rect);
    }
    // The parts never overlap, so each item drawn into each in turn lays the same pixels as each part drawn
    // whole.
    for (size_t k = 0; k < items.size(); ++k)
      for (const KeptFrame::Part& part : plan.parts) {
        SDL_Rect into;
        if (k < part.from || !SDL_HasIntersection(&items[k].rect, &part.rect) ||
            !SDL_IntersectRect(&part.rect, &view.area(items[k].area).vp, &into))
          continue;
        SDL_RenderSetClipRect(r_, &into);
        item(items[k], &into, view);
      }
  }
  SDL_RenderSetClipRect(r_, nullptr);
}

void Painter::item(const DisplayList::Item& it, const SDL_Rect* part, const FrameView& view) {
  switch (it.kind) {
    case DisplayList::Kind::Particles:
      particles(it, part, view.exact);
      break;
    case DisplayList::Kind::Text:
      if (it.tex) text(it);
      break;
    case DisplayList::Kind::Picture:
      if (it.tex) picture(it, view.moving && it.area == 0);
      break;
  }
}

void Painter::particles(const DisplayList::Item& it, const SDL_Rect* part, bool exact) {
  const engine::Color colour = it.obj->particles->def.color;
  for (const DisplayList::Speck& s : it.specks) {
    // Each speck is turned on its own: the far ones are skipped.
    if (part && !SDL_HasIntersection(&s.at, part)) continue;
    ArtCache::Texture* tex = exact ? s.tex : it.tex;
    // In the window a speck is a copy of its picture turned ahead to the nearest step: turning each one as it
    // is drawn built a surface a speck, most of a confetti frame.
    ArtCache::Texture* draw = tex;
    SDL_FRect into = s.dst;
    if (!exact) {
      const int step = static_cast<int>(std::lround(s.angle / (360.0f / TURN_STEPS))) % TURN_STEPS;
      if (ArtCache::Texture* t =
              art_.turned(it.turnKey, *tex, (step + TURN_STEPS) % TURN_STEPS, TURN_STEPS)) {
        const float fit = static_cast<float>(s.px) / static_cast<float>(tex->w);
        draw = t;
        into =
            SDL_FRect{s.centre.x - t->w * fit / 2.0f, s.centre.y - t->h * fit / 2.0f, t->w * fit, t->h * fit};
      }
    }
    SDL_SetTextureColorMod(draw->tex, channel(colour.r), channel(colour.g), channel(colour.b));
    SDL_SetTextureAlphaMod(draw->tex, channel(colour.a * s.fade));
    if (draw != tex)
      SDL_RenderCopyF(r_, draw->tex, nullptr, &into);
    else
      copyTurned(*tex, s.dst, s.angle, SDL_FLIP_NONE);
  }
}

void Painter::text(const DisplayList::Item& it) {
  ArtCache::Texture& tex = *it.tex;
  const engine::Color c = it.obj->text->color;
  SDL_SetTextureColorMod(tex.tex, channel(c.r), channel(c.g), channel(c.b));
  SDL_SetTextureAlphaMod(tex.tex, channel(c.a));
  const bool level = std::fabs(it.rot) < 1e-3f;
  SDL_SetTextureScaleMode(tex.tex, level ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (level)
    SDL_RenderCopyExF(r_, tex.tex, nullptr, &it.dst, -it.rot, nullptr, SDL_FLIP_NONE);
  else
    copyTurned(tex, it.dst, -it.rot, SDL_FLIP_NONE);
}

void Painter::picture(const DisplayList::Item& it, bool moving) {
  ArtCache::Texture& tex = *it.tex;
  // A turned picture is turned from the part its texture holds; SDL's own turn needs the whole, made below.
  const bool turnedHere = it.turns && !it.filling && !it.scrolled;
  if (!it.onPixels && !turnedHere && !art_.uncrop(tex)) return;
  SDL_SetTextureColorMod(tex.tex, channel(it.tint.r), channel(it.tint.g), channel(it.tint.b));
  SDL_SetTextureAlphaMod(tex.tex, channel(it.tint.a));
  if (it.filling) {
    const float f = std::clamp(it.obj->uiImage->fill, 0.0f, 1.0f);
    SDL_Rect src{0, 0, static_cast<int>(tex.w * f), tex.h};
    SDL_FRect dst{it.c.x - it.wpx / 2, it.c.y - it.hpx / 2, it.wpx * f, it.hpx};
    if (tex.tileW) src.w = std::min(src.w, tex.tileW), src.h = tex.tileH;  // any part of one colour is alike
    if (src.w > 0) SDL_RenderCopyExF(r_, tex.tex, &src, &dst, 0, nullptr, SDL_FLIP_NONE);
    return;
  }
  SDL_SetTextureBlendMode(tex.tex, it.laid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (it.scrolled) {
    drawScrolled(tex, it.dst, it.obj->sprite->textureOffset);
    return;
  }
  // The plain copy skips the software renderer's rotate-and-flip path, which builds a surface per call.
  if (!it.turns) {
    SDL_SetTextureScaleMode(tex.tex, it.shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (it.onPixels)
      copyWhole(tex, onWholePixels(it.c, tex.w, tex.h));
    else
      copyScaled(tex, it.dst, moving);
  } else {
    // Filtered, so turned art keeps smooth edges; the plain copy stays on the fast unfiltered path.
    SDL_SetTextureScaleMode(tex.tex, SDL_ScaleModeLinear);
    copyTurned(tex, it.dst, -it.rot, it.flip);
  }
}

void Painter::copyWhole(ArtCache::Texture& tex, const SDL_Rect& at) {
  if (!tex.tileW) {
    // The margins left out would have blended to nothing.
    const SDL_Rect shown = tex.shownAt(at);
    SDL_RenderCopy(r_, tex.tex, nullptr, &shown);
    return;
  }
  // Only the tiles inside the clip: a veil over a kept frame redraws a few of them.
  SDL_Rect clip = at, set;
  SDL_RenderGetClipRect(r_, &set);
  if (!SDL_RectEmpty(&set) && !SDL_IntersectRect(&at, &set, &clip)) return;
  for (int y = clip.y; y < clip.y + clip.h; y += tex.tileH) {
    for (int x = clip.x; x < clip.x + clip.w; x += tex.tileW) {
      SDL_Rect src{0, 0, std::min(tex.tileW, clip.x + clip.w - x), std::min(tex.tileH, clip.y + clip.h - y)};
      SDL_Rect to{x, y, src.w, src.h};
      SDL_RenderCopy(r_, tex.tex, &src, &to);
    }
  }
}

void Painter::copyTurned(ArtCache::Texture& tex, const SDL_FRect& dst, double deg, SDL_RendererFlip flip) {
  if (exactTurn_.draw(r_, tex.tex, tex.w, tex.h, tex.crop, dst, deg, flip)) return;
  if (art_.uncrop(tex)) SDL_RenderCopyExF(r_, tex.tex, nullptr, &dst, deg, nullptr, flip);
}

void Painter::copyScaled(ArtCache::Texture& tex, const SDL_FRect& dst, bool inside) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  // Drawn whole, a picture many outputs large is first scaled by SDL into a buffer of its drawn size.
  inside = inside || double(dst.w) * dst.h > RASTER_VIEWS * ow * oh;
  const bool reaches = dst.x < 0 || dst.y < 0 || dst.x + dst.w > float(ow) || dst.y + dst.h > float(oh);
  SDL_Rect src;
  SDL_FRect to;
  if (!inside || !reaches)
    SDL_RenderCopyF(r_, tex.tex, nullptr, &dst);
  else if (visiblePart(dst, tex.w, tex.h, ow, oh, src, to))
    SDL_RenderCopyF(r_, tex.tex, &src, &to);
}

void Painter::drawScrolled(ArtCache::Texture& tex, const SDL_FRect& dst, engine::Vec2 offset) {
  if (tex.tileW) {
    SDL_RenderCopyF(r_, tex.tex, nullptr, &dst);  // one colour scrolls into itself
    return;
  }
  auto wrap = [](float v) { return v - std::floor(v); };
  // A positive offset moves the picture left and down, as a texture's does.
  int cut = static_cast<int>(std::lround(wrap(offset.x) * tex.w)) % std::max(1, tex.w);
  int row = static_cast<int>(std::lround((1 - wrap(offset.y)) * tex.h)) % std::max(1, tex.h);
  const int cols[2][2] = {{cut, tex.w - cut}, {0, cut}}, rows[2][2] = {{row, tex.h - row}, {0, row}};
  float ky = dst.h / static_cast<float>(tex.h), kx = dst.w / static_cast<float>(tex.w);
  SDL_SetTextureScaleMode(tex.tex, SDL_ScaleModeNearest);
  float y = dst.y;
  for (const auto& r : rows) {
    if (r[1] <= 0) continue;
    float x = dst.x;
    for (const auto& c : cols) {
      if (c[1] <= 0) continue;
      SDL_Rect src{c[0], r[0], c[1], r[1]};
      SDL_FRect to{x, y, c[1] * kx, r[1] * ky};
      SDL_RenderCopyF(r_, tex.tex, &src, &to);
      x += to.w;
    }
    y += r[1] * ky;
  }
}

}  // namespace sdlfront
