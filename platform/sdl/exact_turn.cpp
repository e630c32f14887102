#include "platform/sdl/exact_turn.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/pixel_cast.h"

// The arithmetic below is SDL's own, step for step, so each pixel comes out as SDL makes it: this file is
// built without contracting a multiply and an add into one (see CMakeLists.txt), as SDL is.

namespace sdlfront {

namespace {

bool multipleOf(double deg, int step) {
  return static_cast<int>(deg / step) == deg / step;
}

// (sx, sy) turned by the angle about `c`.
void turnPoint(double sx, double sy, double s, double c, const SDL_FPoint& centre, double& dx, double& dy) {
  sx -= centre.x;
  sy -= centre.y;
  dx = c * sx - s * sy;
  dy = s * sx + c * sy;
  dx += centre.x;
  dy += centre.y;
}

template <bool FLIP_X, bool FLIP_Y>
inline void load(const Uint8* src, int srcPitch, int dx, int dy, Uint32& c00, Uint32& c01, Uint32& c10,
                 Uint32& c11) {
  const auto* top = reinterpret_cast<const Uint32*>(src + static_cast<ptrdiff_t>(dy) * srcPitch) + dx;
  const auto* below = reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(top) + srcPitch);
  c00 = top[0], c01 = top[1], c10 = below[0], c11 = below[1];
  if (FLIP_X) std::swap(c00, c01), std::swap(c10, c11);
  if (FLIP_Y) std::swap(c00, c10), std::swap(c01, c11);
}

// Two bilinear samples at once: neighbours c00, c01, c10, c11 of each pixel and its 16-bit weights along x
// and y.
#if defined(__SSE2__)
// SDL's bilinear step on four channels of two pixels at once, in 16-bit lanes: `a + ((b - a) * e >> 16)` for
// a weight e up to 0xffff, whose top bit a signed multiply reads as -65536, put back by adding (b - a) once
// more.
inline __m128i lerp(__m128i a, __m128i b, __m128i e, __m128i eTop) {
  const __m128i d = _mm_sub_epi16(b, a);
  const __m128i step = _mm_add_epi16(_mm_mulhi_epi16(d, e), _mm_and_si128(d, eTop));
  return _mm_and_si128(_mm_add_epi16(step, a), _mm_set1_epi16(0xff));
}

inline __m128i pair(Uint32 first, Uint32 second) {
  return _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(first)), _mm_cvtsi32_si128(int(second))),
                           _mm_setzero_si128());
}

// Each lane of a pixel's four channels holds its weight; eTop marks the weights with the top bit set.
inline void weights(int e0, int e1, __m128i& e, __m128i& eTop) {
  e = _mm_unpacklo_epi64(_mm_set1_epi16(short(e0)), _mm_set1_epi16(short(e1)));
  eTop = _mm_srai_epi16(e, 15);
}

inline void sample2(const Uint32 (&a)[4], const Uint32 (&b)[4], int ex0, int ey0, int ex1, int ey1,
                    Uint32* out, bool both) {
  __m128i e, eTop, f, fTop;
  weights(ex0, ex1, e, eTop);
  weights(ey0, ey1, f, fTop);
  const __m128i top = lerp(pair(a[0], b[0]), pair(a[1], b[1]), e, eTop);
  const __m128i bottom = lerp(pair(a[2], b[2]), pair(a[3], b[3]), e, eTop);
  const __m128i two = _mm_packus_epi16(lerp(top, bottom, f, fTop), _mm_setzero_si128());
  if (both)
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), two);
  else
    out[0] = Uint32(_mm_cvtsi128_si32(two));
}
#else
// One channel, as SDL writes it: along x on both rows, then between the rows.
inline Uint32 lerpChannel(int c00, int c01, int c10, int c11, int ex, int ey) {
  const int t1 = ((((c01 - c00) * ex) >> 16) + c00) & 0xff;
  const int t2 = ((((c11 - c10) * ex) >> 16) + c10) & 0xff;
  return static_cast<Uint8>((((t2 - t1) * ey) >> 16) + t1);
}

inline Uint32 sample1(const Uint32 (&c)[4], int ex, int ey) {
  Uint32 v = 0;
  for (int shift = 0; shift < 32; shift += 8)
    v |= lerpChannel(int((c[0] >> shift) & 0xff), int((c[1] >> shift) & 0xff), int((c[2] >> shift) & 0xff),
                     int((c[3] >> shift) & 0xff), ex, ey)
         << shift;
  return v;
}

inline void sample2(const Uint32 (&a)[4], const Uint32 (&b)[4], int ex0, int ey0, int ex1, int ey1,
                    Uint32* out, bool both) {
  out[0] = sample1(a, ex0, ey0);
  if (both) out[1] = sample1(b, ex1, ey1);
}
#endif

// Where SDL starts row `y` of the turned picture in the unturned one, in 16.16 fixed point.
void rowStart(const TurnPlan& p, int y, int& sdx, int& sdy) {
  constexpr int FP_HALF = 1 << 15;
  const int cx = static_cast<int>(p.centre.x * 65536.0), cy = static_cast<int>(p.centre.y * 65536.0);
  const double srcX = (p.box.x + 0 + 0.5 - p.centre.x);
  const double srcY = (p.box.y + y + 0.5 - p.centre.y);
  sdx = static_cast<int>((p.icos * srcX - p.isin * srcY) + cx - FP_HALF);
  sdy = static_cast<int>((p.isin * srcX + p.icos * srcY) + cy - FP_HALF);
}

template <bool FLIP_X, bool FLIP_Y>
void turnSmooth(const Uint8* src, int srcPitch, int w, int h, const TurnPlan& p, Uint8* out, int outPitch) {
  const int sw = w - 1, sh = h - 1;
  for (int y = 0; y < p.box.h; ++y) {
    int sdx0, sdy0;
    rowStart(p, y, sdx0, sdy0);
    auto* row = reinterpret_cast<Uint32*>(out + static_cast<ptrdiff_t>(y) * outPitch);
    // Where a pixel has all four neighbours inside the picture; along a row that is one run, as the row
    // crosses the picture once.
    auto inside = [&](int x) {
      int dx = (sdx0 + x * p.icos) >> 16, dy = (sdy0 + x * p.isin) >> 16;
      if (FLIP_X) dx = sw - dx;
      if (FLIP_Y) dy = sh - dy;
      return static_cast<unsigned>(dx) < static_cast<unsigned>(sw) &&
             static_cast<unsigned>(dy) < static_cast<unsigned>(sh);
    };
    int from = 0, to = p.box.w;
    while (from < to && !inside(from)) row[from++] = 0;
    while (to > from && !inside(to - 1)) row[--to] = 0;
    int sdx = sdx0 + from * p.icos, sdy = sdy0 + from * p.isin;
    auto sample = [&](Uint32(&c)[4], int& ex, int& ey) {
      int dx = sdx >> 16, dy = sdy >> 16;
      if (FLIP_X) dx = sw - dx;
      if (FLIP_Y) dy = sh - dy;
      load<FLIP_X, FLIP_Y>(src, srcPitch, dx, dy, c[0], c[1], c[2], c[3]);
      ex = sdx & 0xffff, ey = sdy & 0xffff;
      sdx += p.icos, sdy += p.isin;
    };
    for (int x = from; x < to; x += 2) {
      Uint32 a[4], b[4] = {0, 0, 0, 0};
      int ex0, ey0, ex1 = 0, ey1 = 0;
      sample(a, ex0, ey0);
      const bool second = x + 1 < to;
      if (second) sample(b, ex1, ey1);
      sample2(a, b, ex0, ey0, ex1, ey1, &row[x], second);
    }
  }
}

void turnNearest(const Uint8* src, int srcPitch, int w, int h, const TurnPlan& p, bool flipX, bool flipY,
                 Uint8* out, int outPitch) {
  const int sw = w - 1, sh = h - 1;
  for (int y = 0; y < p.box.h; ++y) {
    int sdx, sdy;
    rowStart(p, y, sdx, sdy);
    auto* row = reinterpret_cast<Uint32*>(out + static_cast<ptrdiff_t>(y) * outPitch);
    for (int x = 0; x < p.box.w; ++x, sdx += p.icos, sdy += p.isin) {
      int dx = sdx >> 16, dy = sdy >> 16;
      if (static_cast<unsigned>(dx) >= static_cast<unsigned>(w) ||
          static_cast<unsigned>(dy) >= static_cast<unsigned>(h)) {
        row[x] = 0;
        continue;
      }
      if (flipX) dx = sw - dx;
      if (flipY) dy = sh - dy;
      row[x] = reinterpret_cast<const Uint32*>(src + static_cast<ptrdiff_t>(dy) * srcPitch)[dx];
    }
  }
}

// A multiple of 90 degrees, SDL's way: walking the source by fixed steps, mirrored by negative ones.
void turnQuarters(const Uint8* src, int srcPitch, int w, int h, int quarters, bool flipX, bool flipY,
                  Uint8* out, int outW, int outH, int outPitch) {
  int bpp = 4;
  const int pitch = flipY ? -srcPitch : srcPitch;
  if (flipX) bpp = -bpp;
  int incX, incY, signX, signY;
  switch (quarters) {
    case 0:
      incX = bpp, incY = pitch - w * incX, signX = signY = 1;
      break;
    case 1:
      incX = -pitch, incY = bpp - incX * h, signX = 1, signY = -1;
      break;
    case 2:
      incX = -bpp, incY = -w * incX - pitch, signX = signY = -1;
      break;
    default:
      incX = pitch, incY = -incX * h - bpp, signX = -1, signY = 1;
      break;
  }
  if (flipX) signX = -signX;
  if (flipY) signY = -signY;
  const Uint8* sp = src;
  if (signX < 0) sp += (w - 1) * 4;
  if (signY < 0) sp += static_cast<ptrdiff_t>(h - 1) * srcPitch;
  for (int y = 0; y < outH; ++y, sp += incY) {
    auto* row = reinterpret_cast<Uint32*>(out + static_cast<ptrdiff_t>(y) * outPitch);
    for (int x = 0; x < outW; ++x, sp += incX) std::memcpy(&row[x], sp, 4);
  }
}

}  // namespace

bool planTurn(int w, int h, const SDL_FRect& dst, double deg, TurnPlan& plan) {
  if (toPixel(dst.w) != w || toPixel(dst.h) != h || w < 1 || h < 1) return false;
  plan.centre = SDL_FPoint{dst.w / 2.0f, dst.h / 2.0f};
  const double rad = deg * (M_PI / 180.0);
  const double s = std::sin(rad), c = std::cos(rad);
  // The box holding the turned corners' pixel centres.
  double x0, y0, x1, y1, x2, y2, x3, y3;
  turnPoint(0.5, 0.5, s, c, plan.centre, x0, y0);
  turnPoint(w - 0.5, 0.5, s, c, plan.centre, x1, y1);
  turnPoint(0.5, h - 0.5, s, c, plan.centre, x2, y2);
  turnPoint(w - 0.5, h - 0.5, s, c, plan.centre, x3, y3);
  const int minX = static_cast<int>(std::floor(std::min(std::min(x0, x1), std::min(x2, x3))));
  const int maxX = static_cast<int>(std::ceil(std::max(std::max(x0, x1), std::max(x2, x3))));
  const int minY = static_cast<int>(std::floor(std::min(std::min(y0, y1), std::min(y2, y3))));
  const int maxY = static_cast<int>(std::ceil(std::max(std::max(y0, y1), std::max(y2, y3))));
  plan.box = SDL_Rect{minX, minY, maxX - minX, maxY - minY};
  // SDL turns clockwise on screen, so it steps through the picture by the reversed sine.
  plan.isin = static_cast<int>(-s * 65536.0);
  plan.icos = static_cast<int>(c * 65536.0);
  plan.quarters = -1;
  if (multipleOf(deg, 90)) {
    // Where the sums above come out a pixel off, SDL takes the size unturned or swapped.
    plan.quarters = ((static_cast<int>(deg / 90) % 4) + 4) % 4;
    if (plan.quarters & 1)
      plan.box.w = h, plan.box.h = w;
    else
      plan.box.w = w, plan.box.h = h;
  }
  plan.at = SDL_Rect{toPixel(dst.x) + minX, toPixel(dst.y) + minY, plan.box.w, plan.box.h};
  // Past this the 16.16 steps along a row would overflow, where SDL's own wrap around.
  return plan.box.w > 0 && plan.box.h > 0 && plan.box.w < 32768 && plan.box.h < 32768;
}

void turnPixels(const void* src, int srcPitch, int w, int h, const TurnPlan& plan, bool smooth,
                SDL_RendererFlip flip, void* out, int outPitch) {
  const auto* s = static_cast<const Uint8*>(src);
  auto* o = static_cast<Uint8*>(out);
  const bool fx = flip & SDL_FLIP_HORIZONTAL, fy = flip & SDL_FLIP_VERTICAL;
  if (plan.quarters >= 0)
    turnQuarters(s, srcPitch, w, h, plan.quarters, fx, fy, o, plan.box.w, plan.box.h, outPitch);
  else if (!smooth)
    turnNearest(s, srcPitch, w, h, plan, fx, fy, o, outPitch);
  else if (fx && fy)
    turnSmooth<true, true>(s, srcPitch, w, h, plan, o, outPitch);
  else if (fx)
    turnSmooth<true, false>(s, srcPitch, w, h, plan, o, outPitch);
  else if (fy)
    turnSmooth<false, true>(s, srcPitch, w, h, plan, o, outPitch);
  else
    turnSmooth<false, false>(s, srcPitch, w, h, plan, o, outPitch);
}

ExactTurn::~ExactTurn() {
  for (Scratch& s : scratch_) SDL_DestroyTexture(s.tex);
  SDL_FreeSurface(scaled_);
  SDL_FreeSurface(stretched_);
}

SDL_Texture* ExactTurn::scratch(SDL_Renderer* r, Uint32 format, int w, int h) {
  if (owner_ != r) {
    for (Scratch& s : scratch_) SDL_DestroyTexture(s.tex), s = Scratch{};
    owner_ = r;
  }
  // One for each channel order: turns in both orders (texts and art) would remake a single one back and
  // forth.
  Scratch& s = scratch_[format == SDL_PIXELFORMAT_ARGB8888 ? 1 : 0];
  if (s.tex && s.format == format && s.w >= w && s.h >= h) return s.tex;
  // Grown with room to spare, so a picture turning through its angles does not remake it each frame.
  const int newW = s.format == format ? std::max(s.w, w + 16) : w + 16;
  const int newH = s.format == format ? std::max(s.h, h + 16) : h + 16;
  SDL_DestroyTexture(s.tex);
  s = Scratch{SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, newW, newH), format, newW, newH};
  if (!s.tex) s = Scratch{};
  return s.tex;
}

size_t ExactTurn::scratchPixels() const {
  size_t n = 0;
  for (const Scratch& s : scratch_) n += size_t(s.w) * s.h;
  return n;
}

bool ExactTurn::scaleFirst(const void* src, int srcPitch, int w, int h, Uint32 format, int toW, int toH,
                           bool smooth) {
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(src), w, h, 32, srcPitch, format);
  if (!from) return false;
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  auto fit = [](SDL_Surface*& s, int sw, int sh, Uint32 f) {
    if (s && (s->w != sw || s->h != sh || s->format->format != f)) SDL_FreeSurface(s), s = nullptr;
    if (!s) s = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, f);
    return s != nullptr;
  };
  SDL_Rect all{0, 0, toW, toH};
  bool ok = fit(scaled_, toW, toH, SDL_PIXELFORMAT_ARGB8888);
  if (ok && !smooth) {
    ok = SDL_BlitScaled(from, nullptr, scaled_, &all) == 0;
  } else if (ok && format == SDL_PIXELFORMAT_ARGB8888) {
    ok = SDL_SoftStretchLinear(from, nullptr, scaled_, &all) == 0;
  } else if (ok) {
    // SDL stretches in the picture's own order, then reorders the channels.
    ok = fit(stretched_, toW, toH, format) &&
         SDL_SoftStretchLinear(from, nullptr, stretched_, nullptr) == 0 &&
         SDL_SetSurfaceBlendMode(stretched_, SDL_BLENDMODE_NONE) == 0 &&
         SDL_BlitSurface(stretched_, nullptr, scaled_, &all) == 0;
  }
  SDL_FreeSurface(from);
  return ok;
}

bool ExactTurn::draw(SDL_Renderer* r, SDL_Texture* tex, int w, int h, const SDL_Rect& crop,
                     const SDL_FRect& dst, double deg, SDL_RendererFlip flip) {
  // SDL lays these as a plain copy.
  if (flip == SDL_FLIP_NONE && multipleOf(deg, 360)) return false;
  // Another renderer turns on its own hardware, and its streamed textures need not hold what was drawn from
  // them.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return false;
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(r, &scaleX, &scaleY);
  if (scaleX != 1.0f || scaleY != 1.0f) return false;
  Uint32 format = 0;
  int texW = 0, texH = 0;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_ScaleMode scaling = SDL_ScaleModeNearest;
  if (SDL_QueryTexture(tex, &format, nullptr, &texW, &texH) != 0 ||
      SDL_GetTextureBlendMode(tex, &mode) != 0 || SDL_GetTextureScaleMode(tex, &scaling) != 0)
    return false;
  if (mode != SDL_BLENDMODE_BLEND || SDL_BITSPERPIXEL(format) != 32 || !SDL_ISPIXELFORMAT_ALPHA(format) ||
      SDL_PIXELLAYOUT(format) != SDL_PACKEDLAYOUT_8888)
    return false;
  const bool cropped = !SDL_RectEmpty(&crop);
  if (cropped ? (texW != crop.w || texH != crop.h || crop.x < 0 || crop.y < 0 || crop.x + crop.w > w ||
                 crop.y + crop.h > h)
              : (texW != w || texH != h))
    return false;
  // SDL draws into whole pixels; a picture drawn at another size is scaled to them before it is turned.
  const int toW = toPixel(dst.w), toH = toPixel(dst.h);
  const bool smooth = scaling != SDL_ScaleModeNearest;
  TurnPlan plan;
  if (toW < 1 || toH < 1 || toW > SDL_MAX_UINT16 || toH > SDL_MAX_UINT16 ||
      !planTurn(toW, toH, dst, deg, plan))
    return false;

  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  const void* src = pixels;
  int srcPitch = pitch;
  if (cropped) {
    whole_.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < crop.h; ++y)
      std::memcpy(&whole_[static_cast<size_t>(crop.y + y) * w + crop.x],
                  static_cast<const Uint8*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, size_t(crop.w) * 4);
    src = whole_.data();
    srcPitch = w * 4;
  }
  Uint32 turnFormat = format;
  bool ok = true;
  if (toW != w || toH != h) {
    // Scaled, the picture is turned in the order SDL scales into, whatever its own.
    ok = scaleFirst(src, srcPitch, w, h, format, toW, toH, smooth);
    if (ok) src = scaled_->pixels, srcPitch = scaled_->pitch, turnFormat = SDL_PIXELFORMAT_ARGB8888;
  }
  void* out = nullptr;
  int outPitch = 0;
  const SDL_Rect part{0, 0, plan.box.w, plan.box.h};
  SDL_Texture* onto = ok ? scratch(r, turnFormat, plan.box.w, plan.box.h) : nullptr;
  ok = onto && SDL_LockTexture(onto, &part, &out, &outPitch) == 0;
  if (ok) {
    turnPixels(src, srcPitch, toW, toH, plan, smooth, flip, out, outPitch);
    SDL_UnlockTexture(onto);
  }
  SDL_UnlockTexture(tex);
  if (!ok) {
    letGoOfLarge();
    return false;
  }

  Uint8 cr = 255, cg = 255, cb = 255, a = 255;
  SDL_GetTextureColorMod(tex, &cr, &cg, &cb);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_SetTextureColorMod(onto, cr, cg, cb);
  SDL_SetTextureAlphaMod(onto, a);
  SDL_SetTextureBlendMode(onto, SDL_BLENDMODE_BLEND);
  const bool drawn = SDL_RenderCopy(r, onto, &part, &plan.at) == 0;
  letGoOfLarge();
  return drawn;
}

void ExactTurn::letGoOfLarge() {
  // A picture turned while zoomed far in would otherwise keep screens of memory for the rest of the run.
  constexpr int KEPT_AT_MOST = 1 << 20;
  for (Scratch& s : scratch_)
    if (s.w * s.h > KEPT_AT_MOST) SDL_DestroyTexture(s.tex), s = Scratch{};
  for (SDL_Surface** s : {&scaled_, &stretched_})
    if (*s && (*s)->w * (*s)->h > KEPT_AT_MOST) SDL_FreeSurface(*s), *s = nullptr;
  if (whole_.size() > KEPT_AT_MOST) std::vector<Uint32>().swap(whole_);
}

}  // namespace sdlfront
