#include "platform/sdl/renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/read_file.h"
#include "platform/sdl/art_units.h"
#include "platform/sdl/shown_part.h"
#include "platform/sdl/svg_size.h"
#include "platform/sdl/turned_copy.h"
#include "platform/sdl/visible_part.h"

namespace sdlfront {
namespace {

// Below this scale a picture held still is rasterised at its size: shrunk by an unfiltered copy, it loses
// rows and costs a scaled copy every time it is drawn. A pulse above its own size reuses the texture of that
// size.
constexpr float SMALLER = 0.99f;

Uint8 channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Renderer::Renderer(SDL_Renderer* r, std::string contentDir) : r_(r), contentDir_(std::move(contentDir)) {
  items_.reserve(1024);
  sigs_.reserve(1024);
  prevSigs_.reserve(1024);
  if (r) attach(r);
}

void Renderer::attach(SDL_Renderer* r) {
  r_ = r;
  targets_ = SDL_RenderTargetSupported(r) == SDL_TRUE;
  // The software renderer draws into the window's own surface, which keeps its pixels from frame to frame.
  SDL_RendererInfo info{};
  keeps_ = SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
  keptValid_ = false;
}

void Renderer::getReady(engine::World& w, const SDL_Rect& vp) {
  const int scene = lastScene_;
  const std::string name = lastSceneName_;
  readying_ = true;
  draw(w, vp);
  readying_ = false;
  // The frame that draws the scene is still its first.
  lastScene_ = scene, lastSceneName_ = name;
  readied_ = true;
}

void Renderer::prepare(engine::World& w, const SDL_Rect& vp) {
  planning_ = true;
  draw(w, vp);
  planning_ = false;
  // The first frame drawn for real is a first frame: no history of this one is kept, only its art.
  frame_ = 0, lastScene_ = -2, lastSceneName_.clear();
  prevSigs_.clear(), prevRects_.clear(), prevSpecks_.clear();
  keptValid_ = false;
  prevSx_ = prevSy_ = settledSx_ = settledSy_ = 0;
  prevVp_ = {}, prevCentre_ = {}, prevHalf_ = {};
}

size_t Renderer::texturePixels() const {
  size_t n = 0;
  for (const auto* cache : {&images_, &texts_})
    for (const auto& [k, c] : *cache) {
      int w = 0, h = 0;
      if (SDL_QueryTexture(c.tex, nullptr, nullptr, &w, &h) == 0) n += size_t(w) * size_t(h);
    }
  return n;
}

void Renderer::adopt(Renderer& scout, int scene) {
  for (auto& [k, p] : scout.ready_) {
    p.scene = scene;
    if (!drawn(scene) && !images_.count(k)) ready_.try_emplace(k, std::move(p));
  }
  scout.ready_.clear();
  textPictures_.adopt(scout.textPictures_, scene, drawn(scene));
  if (scout.quiet_) std::erase_if(scout.infos_, [](const auto& kv) { return !kv.second.ok; });
  infos_.merge(scout.infos_);
}

void Renderer::dropPrepared(engine::World& w) {
  const int now = w.scenes().index();
  for (auto it = ready_.begin(); it != ready_.end();) {
    const int s = it->second.scene;
    // What was prepared for this scene stays for the objects it shows later.
    if (s != now && s != w.scenes().expected() && s != w.scenes().recurring() && s != EVERY_SCENE) {
      it = ready_.erase(it);
    } else {
      ++it;
    }
  }
  textPictures_.drop(
      [&](int s) { return s != now && s != w.scenes().expected() && s != w.scenes().recurring(); });
}

Renderer::~Renderer() {
  dropSettle();
  for (auto& [k, c] : images_) SDL_DestroyTexture(c.tex);
  for (auto& [k, c] : texts_) SDL_DestroyTexture(c.tex);
}

// Our largest picture is a few dozen kilobytes; a file far over that is not one of ours.
constexpr size_t MAX_IMAGE_BYTES = 8u << 20;

Renderer::ImageInfo& Renderer::info(const std::string& name) {
  auto it = infos_.find(name);
  if (it != infos_.end()) return it->second;
  ImageInfo inf;
  const std::string path = contentDir_ + "/images/" + name + ".svg";
  std::string error;
  if (auto data = engine::readFile(path, MAX_IMAGE_BYTES, error); !data) {
  } else if (data->empty()) {
    error = path + ": is empty";
  } else {
    inf.data = std::move(*data);
    inf.path = path;
    // The root element gives the size; drawing the whole picture to learn it costs as much as drawing it.
    if (auto size = svgRootSize(inf.data)) {
      inf.w = static_cast<float>(size->w), inf.h = static_cast<float>(size->h);
      inf.ok = true;
    } else if (SDL_Surface* s = rasterise(inf, 0, 0)) {
      inf.w = static_cast<float>(s->w), inf.h = static_cast<float>(s->h);
      inf.ok = true;
      SDL_FreeSurface(s);
    } else {
      error = path + ": is not an SVG image that can be drawn";
    }
  }
  if (!inf.ok) broken(name, error);
  return infos_.emplace(name, std::move(inf)).first->second;
}

std::optional<engine::Vec2> Renderer::worldSize(const std::string& name, engine::Vec2 declared) {
  if (declared.x > 0 && declared.y > 0) return declared;
  const ImageInfo& inf = info(name);
  if (!inf.ok) return std::nullopt;
  return engine::Vec2{inf.w / PX_PER_UNIT, inf.h / PX_PER_UNIT};
}

SDL_Surface* Renderer::rasterise(const ImageInfo& inf, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(inf.data.data(), static_cast<int>(inf.data.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = w > 0 && h > 0 ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  return s;
}

void Renderer::broken(const std::string& name, const std::string& error) {
  if (quiet_) return;
  SDL_Log("content error: image \"%s\": %s", name.c_str(), error.c_str());
  if (brokenImage_.empty()) brokenImage_ = "content error: " + error;
}

namespace {
// Backgrounds have no transparent pixel: copying them without blending is several times cheaper in software.
bool isOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  bool opaque = true;
  for (int y = 0; y < s->h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      Uint32 px = 0;
      std::memcpy(&px, row + x * 4, 4);
      if ((px & s->format->Amask) != s->format->Amask) {
        opaque = false;
        break;
      }
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return opaque;
}

constexpr int TILE = 64;

// Whether the picture is of one colour throughout and larger than a tile, so a tile of it stands for it.
bool tiles(const SDL_Surface& s) {
  if (s.format->BytesPerPixel != 4 || (s.w <= TILE && s.h <= TILE)) return false;
  Uint32 first = 0;
  std::memcpy(&first, s.pixels, 4);
  for (int y = 0; y < s.h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
    for (int x = 0; x < s.w; ++x)
      if (std::memcmp(row + x * 4, &first, 4) != 0) return false;
  }
  return true;
}

// A surface over `s`'s own pixels, turned into `format` where they lie: a second copy of a full-screen
// picture, even for a moment, is what a scene's peak memory is made of. Null, with `s` untouched, when they
// are in it already or cannot be. Free it before `s`, which still owns the pixels but no longer describes
// them.
SDL_Surface* convertedInPlace(SDL_Surface& s, Uint32 format) {
  if (!format || s.format->format == format || SDL_MUSTLOCK(&s)) return nullptr;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(s.pixels, s.w, s.h, 32, s.pitch, format);
  if (view &&
      SDL_ConvertPixels(s.w, s.h, s.format->format, s.pixels, s.pitch, format, s.pixels, s.pitch) == 0)
    return view;
  SDL_FreeSurface(view);
  return nullptr;
}
}  // namespace

void Renderer::setOpaqueFormat(Uint32 format) {
  const bool fits = SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_ALPHA(format) &&
                    SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
  opaqueFormat_ = fits ? format : 0;
}

Renderer::Cached* Renderer::image(const std::string& name, int w, int h) {
  w = std::max(1, w), h = std::max(1, h);
  key_.clear();
  key_ += name;
  key_ += '@';
  key_ += std::to_string(w);
  key_ += 'x';
  key_ += std::to_string(h);
  auto it = images_.find(key_);
  if (it != images_.end()) {
    it->second.lastUsed = frame_;
    it->second.kept |= keeping_;
    return &it->second;
  }
  if (auto r = ready_.find(key_); r != ready_.end()) {
    if (deferring_) {
      if (std::find(deferred_.begin(), deferred_.end(), key_) == deferred_.end()) deferred_.push_back(key_);
      return nullptr;
    }
    if (Cached* c = uploadPrepared(r->second)) return c;
  }
  ImageInfo& inf = info(name);
  if (!inf.ok) return nullptr;
  if (collecting_) {
    if (std::none_of(wanted_.begin(), wanted_.end(), [&](const Wanted& q) { return q.key == key_; }))
      wanted_.push_back({key_, name, w, h});
    return nullptr;
  }
  SDL_Surface* s = rasterise(inf, w, h);
  if (!s) {
    // Its root read well but its body does not draw: as broken as one that cannot be read.
    inf.ok = false;
    broken(name, inf.path + ": is not an SVG image that can be drawn");
    return nullptr;
  }
  ++rasterised_;
  return upload(images_, s);
}

std::vector<Renderer::RasterJob> Renderer::takeWanted() {
  std::vector<RasterJob> jobs;
  jobs.reserve(wanted_.size());
  for (Wanted& q : wanted_)
    jobs.push_back({&info(q.name), std::move(q.key), std::move(q.name), q.w, q.h, nullptr, {}, false});
  wanted_.clear();
  return jobs;
}

void Renderer::rasteriseAll(std::vector<RasterJob>& jobs, int helpers, Uint32 opaqueFormat, bool pack) {
  auto one = [&](size_t i) {
    jobs[i].surface = rasterise(*jobs[i].inf, jobs[i].w, jobs[i].h);
    if (!jobs[i].surface) return;
    // Translucent art stays in the rasteriser's format: a blend from another one rounds differently.
    jobs[i].opaque = isOpaque(jobs[i].surface);
    if (!pack) return;
    SDL_Surface& own = *jobs[i].surface;
    SDL_Surface* view = jobs[i].opaque ? convertedInPlace(own, opaqueFormat) : nullptr;
    // What the texture will hold is worked out here, off the frame: a clear margin is not even packed.
    jobs[i].uniform = tiles(own);
    const auto part = jobs[i].opaque || jobs[i].uniform ? std::nullopt : croppedPart(own);
    jobs[i].packed = PackedPicture::pack(view ? *view : own, part);
    // One that would not pack is uploaded as it came.
    if (view && jobs[i].packed.empty())
      SDL_ConvertPixels(own.w, own.h, opaqueFormat, own.pixels, own.pitch, own.format->format, own.pixels,
                        own.pitch);
    SDL_FreeSurface(view);
    if (jobs[i].packed.empty()) return;
    SDL_FreeSurface(jobs[i].surface);
    jobs[i].surface = nullptr;
  };
  // Packing, a picture waits unpacked only until it is packed: the calling thread alone takes the large ones,
  // so that no two of them wait at once, and shares the rest with the helpers.
  constexpr int LARGE = 1 << 20;  // bytes of pixels
  std::vector<size_t> large, shared;
  for (size_t i = 0; i < jobs.size(); ++i)
    (pack && jobs[i].w * jobs[i].h * 4 >= LARGE ? large : shared).push_back(i);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next++) < shared.size();) one(shared[k]);
  };
  const size_t n =
      std::min<size_t>({shared.size() > 0 ? shared.size() - (large.empty() ? 1 : 0) : 0,
                        size_t(std::max(0, helpers)), std::max(1u, std::thread::hardware_concurrency()) - 1});
  std::vector<std::thread> threads;
  for (size_t i = 0; i < n; ++i) threads.emplace_back(work);
  for (size_t i : large) one(i);
  work();
  for (auto& t : threads) t.join();
}

void Renderer::takeRasterised(std::vector<RasterJob>& jobs) {
  for (RasterJob& j : jobs) {
    key_ = j.key;
    if (!j.surface && j.packed.empty()) {
      info(j.name).ok = false;
      broken(j.name, j.inf->path + ": is not an SVG image that can be drawn");
      continue;
    }
    ++rasterised_;
    // Without a renderer yet, the picture waits packed for the first frame to upload it.
    if (planning_) {
      if (!j.packed.empty()) ready_[key_] = {std::move(j.packed), j.opaque, j.uniform, lastScene_};
      SDL_FreeSurface(j.surface);  // one that would not pack is rasterised when drawn
    } else if (!images_.count(key_)) {
      upload(images_, j.surface, j.opaque);
    } else {
      SDL_FreeSurface(j.surface);
    }
    j.surface = nullptr;
  }
}

// All the art a frame lacks at once, on a few threads: a scene's first frame waits for its largest picture,
// not for the sum of them.
void Renderer::rasteriseWanted() {
  std::vector<RasterJob> jobs = takeWanted();
  rasteriseAll(jobs, helpers_, opaqueFormat_, planning_);
  takeRasterised(jobs);
}

void Renderer::dropSettle() {
  if (!settle_) return;
  settle_->thread.join();
  for (RasterJob& j : settle_->jobs) SDL_FreeSurface(j.surface);
  settle_.reset();
}

namespace {
// The tile that stands for a w x h picture of one colour.
SDL_Surface* tileOf(int w, int h, Uint32 format, Uint32 colour) {
  SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, std::min(w, TILE), std::min(h, TILE), 32, format);
  if (tile) SDL_FillRect(tile, nullptr, colour);
  return tile;
}

// The one colour of a picture that has only one, as a TILE-sized surface; null for any other picture.
SDL_Surface* uniformTile(SDL_Surface* s) {
  if (!tiles(*s)) return nullptr;
  Uint32 first = 0;
  std::memcpy(&first, s->pixels, 4);
  return tileOf(s->w, s->h, s->format->format, first);
}
}  // namespace

Renderer::Cached* Renderer::upload(std::unordered_map<std::string, Cached>& cache, SDL_Surface* s,
                                   std::optional<bool> opaque, SDL_Point tiledSize) {
  Cached c{nullptr, s->w, s->h, frame_};
  c.opaque = opaque ? *opaque : isOpaque(s);
  if (tiledSize.x > 0 && tiledSize.y > 0) {
    c.w = tiledSize.x, c.h = tiledSize.y, c.tileW = s->w, c.tileH = s->h;
  } else if (SDL_Surface* tile = &cache == &images_ ? uniformTile(s) : nullptr) {
    c.tileW = tile->w, c.tileH = tile->h;
    SDL_FreeSurface(s);
    s = tile;
  }
  // Art rasterised for the frame, or prepared before the target was known, comes in the rasteriser's format.
  SDL_Surface* view = c.opaque ? convertedInPlace(*s, opaqueFormat_) : nullptr;
  // Screenshots draw every picture scaled, which needs it whole; so does a target that cannot make it whole
  // again.
  if (!c.opaque && !c.tileW && &cache == &images_ && targets_ && !exact_)
    if (const auto part = croppedPart(*s)) {
      view = SDL_CreateRGBSurfaceWithFormatFrom(
          static_cast<Uint8*>(s->pixels) + part->y * s->pitch + part->x * 4, part->w, part->h, 32, s->pitch,
          s->format->format);
      if (view) c.crop = *part;
    }
  // A picture that may be blended is streamed, so its pixels can be read back to turn it (ExactTurn).
  SDL_Surface* from = view ? view : s;
  c.tex =
      c.opaque ? SDL_CreateTextureFromSurface(r_, from) : streamed(from->format->format, from->w, from->h);
  if (c.tex && !c.opaque && SDL_UpdateTexture(c.tex, nullptr, from->pixels, from->pitch) != 0)
    SDL_DestroyTexture(c.tex), c.tex = nullptr;
  SDL_FreeSurface(view);
  c.kept = keeping_;
  SDL_FreeSurface(s);
  if (!c.tex) return nullptr;
  SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
  return &cache.emplace(key_, c).first->second;
}

SDL_Texture* Renderer::streamed(Uint32 format, int w, int h) {
  if (SDL_Texture* t = spares_.take(r_, format, w, h)) return t;
  return SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
}

void Renderer::uploadDeferred() {
  for (const std::string& k : deferred_) {
    key_ = k;
    if (images_.count(key_)) continue;
    // One that does not unpack is rasterised when drawn, as it would have been.
    if (const auto r = ready_.find(key_); r != ready_.end()) uploadPrepared(r->second);
  }
  deferred_.clear();
}

Renderer::Cached* Renderer::uploadPrepared(const Prepared& p) {
  const PackedPicture& pic = p.picture;
  const SDL_Rect& part = pic.part();
  const bool whole = part.w == pic.w() && part.h == pic.h();
  // Unpacked straight into the texture, which then holds just what was packed; a picture this target keeps
  // another way (a tile, whole, in another format) goes through a surface.
  const bool direct = !p.uniform && (whole || (targets_ && !exact_)) &&
                      (!p.opaque || !opaqueFormat_ || pic.format() == opaqueFormat_);
  SDL_Texture* t = direct ? streamed(pic.format(), part.w, part.h) : nullptr;
  void* pixels = nullptr;
  int pitch = 0;
  bool ok = false;
  if (t && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
    ok = pic.unpackPart(pixels, pitch);
    SDL_UnlockTexture(t);
  }
  if (!ok) {
    if (t) SDL_DestroyTexture(t);
    // One colour throughout: its first pixel makes the tile, and the whole picture (a full-screen veil: 3 ms
    // of fresh pages) is never unpacked.
    Uint32 first = 0;
    if (p.uniform && pic.firstPixel(first))
      if (SDL_Surface* tile = tileOf(pic.w(), pic.h(), pic.format(), first))
        return upload(images_, tile, p.opaque, {pic.w(), pic.h()});
    SDL_Surface* s = pic.unpack();
    return s ? upload(images_, s, p.opaque) : nullptr;
  }
  Cached c{t, pic.w(), pic.h(), frame_};
  c.opaque = p.opaque;
  if (!whole) c.crop = part;
  c.kept = keeping_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return &images_.emplace(key_, c).first->second;
}

Renderer::Cached* Renderer::text(const engine::Text& t, float scale) {
  int px = 0, wrap = 0;
  TextPictures::key(t, scale, key_, px, wrap);
  auto it = texts_.find(key_);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    it->second.kept |= keeping_;
    return &it->second;
  }
  SDL_Surface* s = textPictures_.take(key_);
  if (!s && (s = textPictures_.render(t, px, wrap))) ++textsRendered_;
  return s ? upload(texts_, s) : nullptr;
}

namespace {
// Whether a picture drawn at w x h goes on whole pixels at its texture's size: within a pixel, or, for art
// whose proportions the rasteriser kept a little apart from those declared (a floor 1803.4 wide, its texture
// 1802), a fifth of a percent smaller. Larger by more than a pixel, it would reach past the rectangle a kept
// frame redraws.
bool unscaled(float w, float h, int texW, int texH) {
  auto fits = [](float drawn, int tex) {
    return tex - drawn <= 1 && drawn - tex <= std::max(1.0f, drawn * 0.002f);
  };
  return fits(w, texW) && fits(h, texH);
}

constexpr int TURN_STEPS = 72;  // 5 degrees apart: finer than a spinning speck shows

// Where an unscaled copy of a w x h texture centred on `c` lands.
SDL_Rect onWholePixels(SDL_FPoint c, int w, int h) {
  return {static_cast<int>(std::lround(c.x - w / 2.0f)), static_cast<int>(std::lround(c.y - h / 2.0f)), w, h};
}
}  // namespace

Renderer::Cached* Renderer::turned(const std::string& key, Cached& tex, int step) {
  std::string k = key;
  k += '/';
  k += std::to_string(step);
  if (auto it = images_.find(k); it != images_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  if (!targets_) return nullptr;
  const double deg = 360.0 * step / TURN_STEPS, rad = deg * M_PI / 180.0;
  const int w =
      static_cast<int>(std::ceil(tex.w * std::fabs(std::cos(rad)) + tex.h * std::fabs(std::sin(rad)))) + 2;
  const int h =
      static_cast<int>(std::ceil(tex.w * std::fabs(std::sin(rad)) + tex.h * std::fabs(std::cos(rad)))) + 2;
  // Drawn once with the picture's own colours; each speck's colour and fade come with its copy.
  const SDL_FRect at{(w - tex.w) / 2.0f, (h - tex.h) / 2.0f, float(tex.w), float(tex.h)};
  SDL_Texture* t = turnedCopy(r_, tex.tex, SDL_PIXELFORMAT_ARGB8888, w, h, at, deg, SDL_FLIP_NONE);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  Cached c{t, w, h, frame_};
  return &images_.emplace(std::move(k), c).first->second;
}

bool Renderer::uncrop(Cached& tex) {
  if (SDL_RectEmpty(&tex.crop)) return true;
  Uint32 format = 0;
  if (SDL_QueryTexture(tex.tex, &format, nullptr, nullptr, nullptr) != 0) return false;
  // Laid into a clear picture of the whole size, as it came from the rasteriser.
  const SDL_FRect in{float(tex.crop.x), float(tex.crop.y), float(tex.crop.w), float(tex.crop.h)};
  SDL_Texture* t = turnedCopy(r_, tex.tex, format, tex.w, tex.h, in, 0, SDL_FLIP_NONE);
  if (!t) return false;
  // It draws as the cropped texture was set to.
  Uint8 r, g, b, a;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_ScaleMode scaling = SDL_ScaleModeNearest;
  SDL_GetTextureColorMod(tex.tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex.tex, &a);
  SDL_GetTextureBlendMode(tex.tex, &mode);
  SDL_GetTextureScaleMode(tex.tex, &scaling);
  SDL_SetTextureColorMod(t, r, g, b);
  SDL_SetTextureAlphaMod(t, a);
  SDL_SetTextureBlendMode(t, mode);
  SDL_SetTextureScaleMode(t, scaling);
  SDL_DestroyTexture(tex.tex);
  tex.tex = t;
  tex.crop = SDL_Rect{0, 0, 0, 0};
  return true;
}

void Renderer::copyWhole(Cached& tex, const SDL_Rect& at) {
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

void Renderer::copyTurned(Cached& tex, const SDL_FRect& dst, double deg, SDL_RendererFlip flip) {
  if (exactTurn_.draw(r_, tex.tex, tex.w, tex.h, tex.crop, dst, deg, flip)) return;
  if (uncrop(tex)) SDL_RenderCopyExF(r_, tex.tex, nullptr, &dst, deg, nullptr, flip);
}

void Renderer::copyScaled(Cached& tex, const SDL_FRect& dst, bool inside) {
  int ow = 0, oh = 0;
  if (inside) SDL_GetRendererOutputSize(r_, &ow, &oh);
  const bool reaches = dst.x < 0 || dst.y < 0 || dst.x + dst.w > float(ow) || dst.y + dst.h > float(oh);
  SDL_Rect src;
  SDL_FRect to;
  if (!inside || !reaches)
    SDL_RenderCopyF(r_, tex.tex, nullptr, &dst);
  else if (visiblePart(dst, tex.w, tex.h, ow, oh, src, to))
    SDL_RenderCopyF(r_, tex.tex, &src, &to);
}

void Renderer::drawScrolled(Cached& tex, const SDL_FRect& dst, engine::Vec2 offset) {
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

// A packed picture is back in a millisecond; one rasterised again can take tens.
void Renderer::trim() {
  evictUnused(frame_ > 600 ? frame_ - 600 : 0, frame_ > 60 ? frame_ - 60 : 0);
}

void Renderer::evictUnused(uint64_t usedSince, uint64_t packedSince, bool spare) {
  for (auto* cache : {&images_, &texts_}) {
    for (auto it = cache->begin(); it != cache->end();) {
      const Cached& c = it->second;
      const bool stale = c.lastUsed < usedSince && !c.kept;
      // One with a packed copy goes sooner, and its scene's being the recurring one does not keep it.
      const bool restorable =
          c.lastUsed < std::max(usedSince, packedSince) && cache == &images_ && ready_.count(it->first);
      if (stale || restorable) {
        if (spare)
          spares_.give(c.tex);
        else
          SDL_DestroyTexture(c.tex);
        it = cache->erase(it);
      } else {
        ++it;
      }
    }
  }
}

bool Renderer::ItemSig::operator==(const ItemSig& o) const {
  return obj == o.obj && sub == o.sub && x == o.x && y == o.y && rot == o.rot && sx == o.sx && sy == o.sy &&
         r == o.r && g == o.g && b == o.b && a == o.a && fill == o.fill && ou == o.ou && ov == o.ov &&
         w == o.w && h == o.h && name == o.name;
}

void Renderer::signature(engine::World& w, const Item& it, ItemSig& out) {
  const engine::GameObject& o = *it.obj;
  engine::Vec3 p = w.hierarchy().position(o), sc = w.hierarchy().lossyScale(o);
  out.obj = it.obj, out.sub = it.sub;
  out.x = p.x, out.y = p.y, out.rot = w.hierarchy().rotation(o), out.sx = sc.x, out.sy = sc.y;
  engine::Color c = it.sub == 1 ? o.text->color : it.layer == 0 ? o.sprite->tint : o.uiImage->color;
  out.r = c.r, out.g = c.g, out.b = c.b, out.a = c.a;
  out.fill = it.layer == 1 && o.uiImage ? o.uiImage->fill : 1;
  engine::Vec2 scroll = it.layer == 0 && it.sub == 0 ? o.sprite->textureOffset : engine::Vec2{};
  out.ou = scroll.x, out.ov = scroll.y;
  if (it.sub == 1)
    out.w = o.text->size, out.h = o.text->wrap;
  else if (it.sub == 0)
    out.w = it.layer == 0 ? o.sprite->size.x : o.uiImage->size.x,
    out.h = it.layer == 0 ? o.sprite->size.y : o.uiImage->size.y;
  else
    out.w = out.h = 0;
  const std::string& name = it.sub == 1 ? o.text->text : it.layer == 0 ? o.sprite->frame : o.uiImage->image;
  if (out.name != name) out.name = name;
}

bool Renderer::sameView(engine::Vec2 centre, engine::Vec2 half, const SDL_Rect& vp) const {
  return centre.x == prevCentre_.x && centre.y == prevCentre_.y && half.x == prevHalf_.x &&
         half.y == prevHalf_.y && vp.x == prevVp_.x && vp.y == prevVp_.y && vp.w == prevVp_.w &&
         vp.h == prevVp_.h;
}

void Renderer::collect(engine::World& w) {
  items_.clear();
  w.objects().forEach([&](engine::GameObject& o) {
    bool any = o.sprite || o.uiImage || o.text || o.particles;
    // Planning a scene, the art of objects it shows later (inactive, hidden, emitters at rest) is wanted too.
    if (!any || (!planning_ && !w.objects().activeInHierarchy(o))) return;
    float negZ = -w.hierarchy().position(o).z;
    bool ui = o.uiImage || o.uiButton;
    if (o.sprite && !o.sprite->frame.empty()) items_.push_back({0, o.sprite->sorting, negZ, o.order, 0, &o});
    if (o.uiImage && (o.uiImage->enabled || planning_) && !o.uiImage->image.empty())
      items_.push_back({1, o.uiImage->sorting, negZ, o.order, 0, &o});
    if (o.text) {
      int sorting = o.text->sorting ? o.text->sorting
                    : o.sprite      ? o.sprite->sorting
                    : o.uiImage     ? o.uiImage->sorting
                                    : 0;
      items_.push_back({ui ? 1 : 0, sorting, negZ, o.order, 1, &o});
    }
    if (o.particles && (o.particles->alive > 0 || planning_))
      items_.push_back({0, o.particles->def.sorting, negZ, o.order, 2, &o});
  });
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return std::tie(a.layer, a.sorting, a.negZ, a.order, a.sub) <
           std::tie(b.layer, b.sorting, b.negZ, b.order, b.sub);
  });
}

bool Renderer::changedSince(engine::World& w, const SDL_Rect& vp) {
  engine::Vec2 centre, half;
  w.viewport().view(centre, half);
  if (!sameView(centre, half, vp)) return true;
  collect(w);
  if (items_.size() != prevSigs_.size()) return true;
  sigs_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].sub == 2) return true;
    signature(w, items_[i], sigs_[i]);
    if (!(sigs_[i] == prevSigs_[i])) return true;
  }
  return false;
}

void Renderer::draw(engine::World& w, const SDL_Rect& vp) {
  ++frame_;
  // A new scene: the old one's art goes once the new one's first frame has listed what it draws (below).
  const bool newScene = w.scenes().index() != lastScene_ || w.scenes().name() != lastSceneName_;
  if (newScene) lastScene_ = w.scenes().index(), lastSceneName_ = w.scenes().name();
  keeping_ = !planning_ && lastScene_ == w.scenes().recurring();
  engine::Vec2 centre, half;
  w.viewport().view(centre, half);
  const float sx = static_cast<float>(vp.w) / (2 * half.x), sy = static_cast<float>(vp.h) / (2 * half.y);
  const float artScale = static_cast<float>(vp.h) / 720.0f;  // output pixels per authored pixel at zoom 1
  // While the view's scale moves (a camera zoom), art is drawn from the textures of the scale it last held,
  // scaled. A scale held for a second frame has its art rasterised on a thread while frames still draw the
  // old art scaled, and is taken up once that is ready; the old scale's textures go then. Screenshots
  // rasterise it at once. A scene made ready in the view it was built with, whose scripts then changed the
  // view, is drawn from the art made ready, as the frames of a zoom are.
  const bool readied = std::exchange(readied_, false);
  bool moving = !exact_ && (!newScene || readied) && (sx != prevSx_ || sy != prevSy_) && settledSx_ > 0;
  bool settling = false, startSettle = false;
  if (newScene || exact_) dropSettle();
  if (!moving && (sx != settledSx_ || sy != settledSy_)) {
    if (exact_ || newScene || settledSx_ <= 0 || planning_) {
      settling = settledSx_ > 0 && !newScene;
      settledSx_ = sx, settledSy_ = sy;
    } else if (settle_ && settle_->done && settle_->sx == sx && settle_->sy == sy) {
      settle_->thread.join();
      // Nothing is drawn yet this frame: the old scale's art goes before the new one's takes memory beside
      // it.
      evictUnused(frame_);
      takeRasterised(settle_->jobs);
      settle_.reset();
      settling = true;
      settledSx_ = sx, settledSy_ = sy;
    } else {
      if (settle_ && settle_->done) dropSettle();  // rasterised for a scale since left
      startSettle = !settle_;
      moving = true;
    }
  }
  prevSx_ = sx, prevSy_ = sy;
  float rasterSx = moving ? settledSx_ : sx, rasterSy = moving ? settledSy_ : sy;
  auto toScreen = [&](engine::Vec3 p) {
    return SDL_FPoint{vp.x + (p.x - centre.x + half.x) * sx, vp.y + (half.y - (p.y - centre.y)) * sy};
  };

  collect(w);

  // What each item looks like this frame: an unchanged view and unchanged items need nothing drawn again.
  sigs_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) signature(w, items_[i], sigs_[i]);
  // A picture whose scale moves below its own (a pop growing in) is drawn filtered from its own size, in the
  // window: a size per frame would stall every frame of the tween. Held still smaller, it is rasterised at
  // that size.
  shrinking_.assign(items_.size(), false);
  auto magOf = [](const ItemSig& g) { return std::max(std::fabs(g.sx), std::fabs(g.sy)); };
  // A new scene's objects may sit where the old scene's were: what was drawn there last is not theirs.
  for (size_t i = 0; i < items_.size() && !exact_ && !newScene; ++i) {
    const ItemSig& now = sigs_[i];
    if (items_[i].sub != 0 || magOf(now) >= SMALLER) continue;
    // Its look in the last frame drawn, if it was in it: rare, so a search costs less than keeping an index.
    const auto was = std::find_if(prevSigs_.begin(), prevSigs_.end(),
                                  [&](const ItemSig& p) { return p.obj == now.obj && p.sub == 0; });
    shrinking_[i] = was != prevSigs_.end() && magOf(*was) != magOf(now);
  }
  const bool sameViewAsLast = sameView(centre, half, vp);
  prevCentre_ = centre, prevHalf_ = half, prevVp_ = vp;

  // The pixels an item covers, with a margin for filtering and rounding; turned, the circle it turns in.
  auto covered = [](const SDL_FRect& d, float rot) {
    float x0 = d.x, y0 = d.y, x1 = d.x + d.w, y1 = d.y + d.h;
    if (std::fabs(rot) >= 1e-3f) {
      const float cx = d.x + d.w / 2, cy = d.y + d.h / 2, r = std::hypot(d.w, d.h) / 2;
      x0 = cx - r, y0 = cy - r, x1 = cx + r, y1 = cy + r;
    }
    const int ix = static_cast<int>(std::floor(x0)) - 2, iy = static_cast<int>(std::floor(y0)) - 2;
    return SDL_Rect{ix, iy, static_cast<int>(std::ceil(x1)) + 2 - ix,
                    static_cast<int>(std::ceil(y1)) + 2 - iy};
  };
  auto drawRange = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      const Item& it = items_[k];
      if (measuring_) rects_[k] = covers_[k] = SDL_Rect{0, 0, 0, 0}, stretched_[k] = false;
      if (region_ && !SDL_HasIntersection(&rects_[k], region_)) continue;

      engine::GameObject& o = *it.obj;
      engine::Vec3 pos = w.hierarchy().position(o);
      engine::Vec3 scale = w.hierarchy().lossyScale(o);
      float rot = w.hierarchy().rotation(o);
      SDL_FPoint c = toScreen(pos);
      if (it.sub == 2) {
        const auto& p = *o.particles;
        // In the window every speck is drawn scaled and turned from one picture, the size of the largest an
        // emitter makes: a picture per size stalled a burst's first frame. Screenshots draw each at its own
        // size.
        const int largest = std::max(1, static_cast<int>(std::ceil(p.def.size * 1.4f * rasterSy)));
        Cached* tex = exact_ ? nullptr : image(p.def.image, largest, largest);
        if (!exact_ && (!tex || collecting_ || !uncrop(*tex))) continue;
        const std::string key = exact_ ? std::string() : key_;  // the picture's, for its turned copies
        for (const auto& q : p.pool) {
          if (q.life <= 0 || q.age >= q.life) continue;
          float fade = 1.0f - q.age / q.life;
          int px = static_cast<int>(q.size * sy);
          if (exact_ && (!(tex = image(p.def.image, px, px)) || collecting_)) continue;
          SDL_FPoint qc = toScreen({q.pos.x, q.pos.y, 0});
          SDL_FRect dst{qc.x - px / 2.0f, qc.y - px / 2.0f, static_cast<float>(px), static_cast<float>(px)};
          if (measuring_ || region_) {
            const SDL_Rect one = covered(dst, q.spin * q.age);
            if (region_) {
              if (!SDL_HasIntersection(&one, region_))
                continue;  // each speck is turned on its own: skip the far
            } else {
              SDL_UnionRect(&rects_[k], &one, &rects_[k]);
              specks_.push_back({k, one});
              continue;
            }
          }
          // In the window a speck is a copy of its picture turned ahead to the nearest step: turning each one
          // as it is drawn built a surface a speck, most of a confetti frame.
          Cached* draw = tex;
          SDL_FRect into = dst;
          if (!exact_) {
            const int step =
                static_cast<int>(std::lround(q.spin * q.age / (360.0f / TURN_STEPS))) % TURN_STEPS;
            if (Cached* t = turned(key, *tex, (step + TURN_STEPS) % TURN_STEPS)) {
              const float fit = static_cast<float>(px) / static_cast<float>(tex->w);
              draw = t;
              into = SDL_FRect{qc.x - t->w * fit / 2.0f, qc.y - t->h * fit / 2.0f, t->w * fit, t->h * fit};
            }
          }
          SDL_SetTextureColorMod(draw->tex, channel(p.def.color.r), channel(p.def.color.g),
                                 channel(p.def.color.b));
          SDL_SetTextureAlphaMod(draw->tex, channel(p.def.color.a * fade));
          if (draw != tex)
            SDL_RenderCopyF(r_, draw->tex, nullptr, &into);
          else
            copyTurned(*tex, dst, q.spin * q.age, SDL_FLIP_NONE);
        }
        continue;
      }
      if (it.sub == 1) {
        const engine::Text& t = *o.text;
        const float textScale = artScale * std::fabs(scale.y) * (rasterSy / (720.0f / 6.0f) / artScale);
        if (collecting_) {
          int px = 0, wrap = 0;
          TextPictures::key(t, textScale, key_, px, wrap);
          if (planning_) {
            // Only what the first frame shows: a text shown later is rendered then, as it would be.
            if (w.objects().activeInHierarchy(o)) textPictures_.want(t, px, wrap, key_);
          } else if (const auto cached = texts_.find(key_); cached != texts_.end()) {
            // Listed as drawn, so the scene change this pass may make keeps it: the frame after getReady()
            // rendered again every text that frame had made.
            cached->second.lastUsed = frame_;
          }
          continue;
        }
        Cached* tex = text(t, textScale);
        if (!tex) continue;
        const float zoom = moving ? sy / rasterSy : 1.0f;
        SDL_FRect dst{c.x - tex->w * zoom / 2.0f, c.y - tex->h * zoom / 2.0f, tex->w * zoom, tex->h * zoom};
        if (measuring_) {
          rects_[k] = covered(dst, rot);
          continue;
        }
        SDL_SetTextureColorMod(tex->tex, channel(t.color.r), channel(t.color.g), channel(t.color.b));
        SDL_SetTextureAlphaMod(tex->tex, channel(t.color.a));
        const bool level = std::fabs(rot) < 1e-3f;
        SDL_SetTextureScaleMode(tex->tex, level ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        if (level)
          SDL_RenderCopyExF(r_, tex->tex, nullptr, &dst, -rot, nullptr, SDL_FLIP_NONE);
        else
          copyTurned(*tex, dst, -rot, SDL_FLIP_NONE);
        continue;
      }
      const std::string& name = it.layer == 0 ? o.sprite->frame : o.uiImage->image;
      engine::Color tint = it.layer == 0 ? o.sprite->tint : o.uiImage->color;
      if (tint.a <= 0 && !planning_) continue;
      const auto drawnSize = worldSize(name, it.layer == 0 ? o.sprite->size : o.uiImage->size);
      if (!drawnSize) continue;
      const engine::Vec2 size = *drawnSize;
      float wpx = size.x * std::fabs(scale.x) * sx, hpx = size.y * std::fabs(scale.y) * sy;
      // Planning a scene, one scaled to nothing (a pop yet to grow in) is wanted at its own size, which it
      // grows from.
      const bool unseen = wpx < 0.5f || hpx < 0.5f;
      if (unseen && !planning_) continue;
      // Rasterise at a stable size: the pulse of a scale tween reuses the texture of its base size.
      float baseW = size.x * rasterSx, baseH = size.y * rasterSy;
      float mag = std::max(std::fabs(scale.x), std::fabs(scale.y));
      const bool shrunk = shrinking_[k];
      const float grow = unseen || !(mag > 1.25f || (mag < SMALLER && !shrunk)) ? 1.0f : mag;
      int rw = static_cast<int>(std::lround(baseW * grow)), rh = static_cast<int>(std::lround(baseH * grow));
      // Planning a scene, the other frames a sprite may be switched to (a door opened) are wanted at its size
      // too.
      if (planning_ && it.layer == 0)
        for (const std::string& other : o.sprite->frames)
          if (const auto own = worldSize(other, o.sprite->size); own && other != name)
            image(other, static_cast<int>(std::lround(own->x * rasterSx * grow)),
                  static_cast<int>(std::lround(own->y * rasterSy * grow)));
      Cached* tex = image(name, rw, rh);
      if (!tex || collecting_) continue;
      const SDL_RendererFlip flip = static_cast<SDL_RendererFlip>((scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                                                  (scale.y < 0 ? SDL_FLIP_VERTICAL : 0));
      const bool filling = it.layer == 1 && o.uiImage->fill < 1;
      const bool scrolled =
          it.layer == 0 && (o.sprite->textureOffset.x != 0 || o.sprite->textureOffset.y != 0);
      const bool turns = std::fabs(rot) >= 1e-3f || flip != SDL_FLIP_NONE;
      // Copied over what is under it, not blended.
      const bool laid = tex->opaque && tint.a >= 1;
      // Art rasterised at the size drawn goes on whole pixels, unscaled: a kept frame redraws part of it, and
      // only an unscaled copy comes out the same in part as in whole.
      const bool onPixels = !exact_ && !filling && !scrolled && !turns && unscaled(wpx, hpx, tex->w, tex->h);
      if (measuring_) {
        // A cropped picture's margins never change a pixel, so they are left out of what it redraws.
        rects_[k] = onPixels && !SDL_RectEmpty(&tex->crop)
                        ? tex->shownAt(onWholePixels(c, tex->w, tex->h))
                        : covered(SDL_FRect{c.x - wpx / 2, c.y - hpx / 2, wpx, hpx}, rot);
        // SDL samples a stretched copy afresh for the part a clip leaves, so it differs from the same copy
        // whole; turned art is scaled whole before it is clipped, and whole-pixel copies are exact.
        stretched_[k] = std::fabs(rot) < 1e-3f && !unscaled(wpx, hpx, tex->w, tex->h);
        // Where it is laid on whole pixels, nothing under it shows.
        if (laid && onPixels) covers_[k] = onWholePixels(c, tex->w, tex->h);
        continue;
      }
      // A turned picture is turned from the part its texture holds; SDL's own turn needs the whole, made
      // below.
      const bool turnedHere = turns && !filling && !scrolled;
      if (!onPixels && !turnedHere && !uncrop(*tex)) continue;
      SDL_SetTextureColorMod(tex->tex, channel(tint.r), channel(tint.g), channel(tint.b));
      SDL_SetTextureAlphaMod(tex->tex, channel(tint.a));
      if (filling) {
        float f = std::clamp(o.uiImage->fill, 0.0f, 1.0f);
        SDL_Rect src{0, 0, static_cast<int>(tex->w * f), tex->h};
        SDL_FRect dst{c.x - wpx / 2, c.y - hpx / 2, wpx * f, hpx};
        if (tex->tileW)
          src.w = std::min(src.w, tex->tileW), src.h = tex->tileH;  // any part of one colour is alike
        if (src.w > 0) SDL_RenderCopyExF(r_, tex->tex, &src, &dst, 0, nullptr, SDL_FLIP_NONE);
        continue;
      }
      SDL_FRect dst{c.x - wpx / 2, c.y - hpx / 2, wpx, hpx};
      SDL_SetTextureBlendMode(tex->tex, laid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      if (scrolled) {
        drawScrolled(*tex, dst, o.sprite->textureOffset);
        continue;
      }
      // The plain copy skips the software renderer's rotate-and-flip path, which builds a surface per call.
      if (!turns) {
        SDL_SetTextureScaleMode(tex->tex, shrunk ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        if (onPixels) {
          copyWhole(*tex, onWholePixels(c, tex->w, tex->h));
        } else {
          copyScaled(*tex, dst, moving);
        }
      } else {
        // Filtered, so turned art keeps smooth edges; the plain copy stays on the fast unfiltered path.
        SDL_SetTextureScaleMode(tex->tex, SDL_ScaleModeLinear);
        copyTurned(*tex, dst, -rot, flip);
      }
    }
  };

  // A pass that lists the art the frame lacks, into wanted_, drawing nothing.
  auto listWanted = [&] {
    collecting_ = true;
    drawRange(0, items_.size());
    collecting_ = false;
  };
  if (startSettle) {
    rasterSx = sx, rasterSy = sy;  // the art the held scale wants
    listWanted();
    rasterSx = settledSx_, rasterSy = settledSy_;
    settle_ = std::make_unique<Settle>();
    settle_->sx = sx, settle_->sy = sy;
    settle_->jobs = takeWanted();
    Settle* job = settle_.get();
    settle_->thread = std::thread([job, helpers = std::min(helpers_, 2), format = opaqueFormat_] {
      rasteriseAll(job->jobs, helpers, format);
      job->done = true;
    });
  }
  // A frame that brings much new art (a scene's first, a zoom's end) has it rasterised together first.
  if (newScene || settling || frame_ == 1) {
    // Prepared art is unpacked once the old scene's is gone, into the textures it leaves where sizes match.
    deferring_ = !planning_;
    listWanted();
    deferring_ = false;
    // The scene left behind gives its art back before the new one's is drawn; art both use stays.
    if (newScene && !planning_) {
      // Kept art the recurring scene no longer draws (the window changed size) goes too.
      if (keeping_)
        for (auto* cache : {&images_, &texts_})
          for (auto& [k, c] : *cache) c.kept = c.kept && c.lastUsed == frame_;
      evictUnused(frame_, 0, true), dropPrepared(w);
    }
    uploadDeferred();
    if (!wanted_.empty()) rasteriseWanted();
    // Planning, the texts too: the first frame otherwise opens their fonts and renders them itself.
    textPictures_.renderWanted(lastScene_);
    spares_.clear();
  }
  if (planning_) return;

  // Where each item lands this frame. The target keeps the last frame drawn, so a frame redraws only the
  // rectangles where an item changed, moved or went. A view that moved, or items that came, went or changed
  // order, redraw it whole.
  const size_t n = items_.size();
  rects_.resize(n);
  stretched_.resize(n);
  covers_.resize(n);
  specks_.clear();
  measuring_ = true;
  drawRange(0, n);
  measuring_ = false;
  // Measuring took up the texts rendered ahead that this frame draws; the rest of this scene's would never be
  // asked for.
  if (textPictures_.anyReady()) textPictures_.drop([this](int scene) { return scene == lastScene_; });
  if (readying_) return;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  // Screenshots draw the frame whole, so a shot never depends on the one before.
  bool whole = exact_ || !keeps_ || !keptValid_ || ow != keptW_ || oh != keptH_ || !sameViewAsLast ||
               newScene || settling || n != prevSigs_.size();
  dirty_.clear();
  for (size_t k = 0; !whole && k < n; ++k) {
    if (sigs_[k] == prevSigs_[k] && items_[k].sub != 2) continue;
    // Another item in its place: items came, went or changed order.
    whole = sigs_[k].obj != prevSigs_[k].obj || sigs_[k].sub != prevSigs_[k].sub;
    if (!whole && items_[k].sub != 2) dirty_.add(prevRects_[k]), dirty_.add(rects_[k]);
  }
  if (!whole) {
    // Particles, each where it was and where it is: a spray's bounds would cover far more than its specks.
    for (const auto* list : {&prevSpecks_, &specks_})
      for (const Speck& sp : *list) dirty_.add(sp.at);
    // A rectangle that reaches a stretched picture takes in all of it.
    for (bool grew = true; grew;) {
      grew = false;
      for (const SDL_Rect& d : dirty_.rects()) {
        for (size_t k = 0; k < n && !grew; ++k) {
          SDL_Rect both;
          if (!stretched_[k] || !SDL_IntersectRect(&d, &rects_[k], &both)) continue;
          if (both.w == rects_[k].w && both.h == rects_[k].h) continue;
          dirty_.add(rects_[k]);
          grew = true;
        }
        if (grew) break;
      }
    }
    // Past half the screen, one pass over all of it costs less than many clipped ones.
    whole = dirty_.area() * 2 > int64_t(vp.w) * vp.h;
  }
  // The topmost item that lays its own pixels over all of `area`: nothing under it needs drawing, nor
  // clearing.
  auto coveredFrom = [&](const SDL_Rect& area) -> size_t {
    for (size_t k = n; k-- > 0;) {
      SDL_Rect both;
      if (SDL_IntersectRect(&covers_[k], &area, &both) && SDL_RectEquals(&both, &area)) return k;
    }
    return n;
  };
  changed_.clear();
  if (whole) {
    const SDL_Rect all{0, 0, ow, oh};
    const size_t from = coveredFrom(vp);
    // The bars beside a letterboxed view are cleared with it.
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    if (from == n || !SDL_RectEquals(&vp, &all)) SDL_RenderClear(r_);
    SDL_RenderSetClipRect(r_, &vp);
    drawRange(from == n ? 0 : from, n);
    changed_.push_back(all);
  } else {
    for (const SDL_Rect& d : dirty_.rects()) {
      SDL_Rect part;
      if (!SDL_IntersectRect(&d, &vp, &part)) continue;
      SDL_RenderSetClipRect(r_, &part);
      const size_t from = coveredFrom(part);
      if (from == n) {
        // Set for each part: a particle's turned copy, made while drawing the one before, sets its own.
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(r_, &part);
      }
      region_ = &part;
      drawRange(from == n ? 0 : from, n);
      region_ = nullptr;
      changed_.push_back(part);
    }
  }
  keptValid_ = keeps_ && !exact_;
  keptW_ = ow, keptH_ = oh;
  std::swap(prevRects_, rects_);
  std::swap(prevSpecks_, specks_);
  if (settling) evictUnused(frame_);
  std::swap(prevSigs_, sigs_);
  SDL_RenderSetClipRect(r_, nullptr);
}

}  // namespace sdlfront
