#include "platform/sdl/bar_fill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sdlfront {
namespace {

constexpr Uint8 SHADE = 215;  // the bars a little darker than the view, so the view still reads as the game

bool fillsBars(const DisplayList::Item& it) {
  return it.kind == DisplayList::Kind::Picture && it.layer == 0 && it.area == 0 && !it.ghost && !it.skip &&
         it.name && it.obj->sprite->fillsBars && it.dst.w > 0 && it.dst.h > 0;
}

// How much the view, scaled about its centre (cx, cy), must grow to reach past every side of an ow x oh
// output.
float cover(const SDL_Rect& v, float cx, float cy, int ow, int oh) {
  auto need = [](float toEdge, float reach) { return reach > 0 ? toEdge / reach : 1.0f; };
  return std::max({1.0f, need(cx, cx - float(v.x)), need(static_cast<float>(ow) - cx, float(v.x + v.w) - cx),
                   need(cy, cy - float(v.y)), need(static_cast<float>(oh) - cy, float(v.y + v.h) - cy)});
}

}  // namespace

void BarFill::paint(SDL_Renderer* r, ArtCache& art, const DisplayList& list, const FrameView& view,
                    const SDL_Rect* within) {
  const SDL_Rect& vp = view.vp;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r, &ow, &oh);
  const SDL_Rect output{0, 0, ow, oh};
  if (SDL_RectEquals(&vp, &output)) return;
  const float cx = vp.x + vp.w / 2.0f, cy = vp.y + vp.h / 2.0f;
  // One stretch for every background picture, so a wall and the floor below it stay one scene.
  const float k = cover(vp, cx, cy, ow, oh);
  // The four strips around the view: the view itself is drawn over whole.
  const std::array<SDL_Rect, 4> bars{{{0, 0, vp.x, oh},
                                      {vp.x + vp.w, 0, ow - vp.x - vp.w, oh},
                                      {vp.x, 0, vp.w, vp.y},
                                      {vp.x, vp.y + vp.h, vp.w, oh - vp.y - vp.h}}};
  for (const DisplayList::Item& bg : list.items()) {
    if (!fillsBars(bg)) continue;
    const int tw = BLUR_PIXELS,
              th = std::max(1, static_cast<int>(std::lround(BLUR_PIXELS * bg.dst.h / bg.dst.w)));
    ArtCache::Texture* tex = art.image(*bg.name, tw, th);
    if (!tex || !art.uncrop(*tex)) continue;
    const SDL_FRect to{cx - (cx - bg.dst.x) * k, cy - (cy - bg.dst.y) * k, bg.dst.w * k, bg.dst.h * k};
    SDL_SetTextureScaleMode(tex->tex, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(tex->tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex->tex, SHADE, SHADE, SHADE);
    SDL_SetTextureAlphaMod(tex->tex, 255);
    // The outer pixels are left out: the rasteriser half-covers them, and stretched they fade to white.
    const SDL_Rect inner{1, 1, std::max(1, tex->w - 2), std::max(1, tex->h - 2)};
    for (const SDL_Rect& bar : bars) {
      SDL_Rect part;
      if (!SDL_IntersectRect(&bar, within ? within : &output, &part)) continue;
      SDL_RenderSetClipRect(r, &part);
      SDL_RenderCopyF(r, tex->tex, &inner, &to);
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
}

}  // namespace sdlfront
