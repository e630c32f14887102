#include "platform/sdl/visible_part.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/pixel_cast.h"

namespace sdlfront {

bool visiblePart(const SDL_FRect& dst, int w, int h, int outW, int outH, SDL_Rect& src, SDL_FRect& to) {
  // The rectangle SDL's software renderer makes of `dst`: each figure cut to a whole pixel on its own.
  const int dx = toPixel(dst.x), dy = toPixel(dst.y);
  const int dw = toPixel(dst.w), dh = toPixel(dst.h);
  if (dw <= 0 || dh <= 0 || w <= 0 || h <= 0) return false;
  const int x0 = std::max(dx, 0), y0 = std::max(dy, 0), x1 = std::min(dx + dw, outW),
            y1 = std::min(dy + dh, outH);
  if (x1 <= x0 || y1 <= y0) return false;
  const double kx = double(w) / dw, ky = double(h) / dh;  // source pixels per output pixel
  const int sx0 = std::clamp(int(std::floor((x0 - dx) * kx)), 0, w);
  const int sy0 = std::clamp(int(std::floor((y0 - dy) * ky)), 0, h);
  const int sx1 = std::clamp(int(std::ceil((x1 - dx) * kx)), sx0, w);
  const int sy1 = std::clamp(int(std::ceil((y1 - dy) * ky)), sy0, h);
  src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
  // They cover the visible part, a fraction of a pixel past it at the edges: laid on just that part, the edge
  // source pixels are squeezed by under a pixel.
  to = {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
  return src.w > 0 && src.h > 0 && to.w > 0 && to.h > 0;
}

}  // namespace sdlfront
