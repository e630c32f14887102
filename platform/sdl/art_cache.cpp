#include "platform/sdl/art_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/float_text.h"
#include "engine/read_file.h"
#include "platform/sdl/art_units.h"
#include "platform/sdl/shown_part.h"
#include "platform/sdl/svg_size.h"
#include "platform/sdl/turned_copy.h"

namespace sdlfront {

// Our largest picture is a few dozen kilobytes; a file far over that is not one of ours.
constexpr size_t MAX_IMAGE_BYTES = 8u << 20;

ArtCache::ArtCache(SDL_Renderer* r, std::string contentDir) : r_(r), contentDir_(std::move(contentDir)) {
  if (r) attach(r);
}

void ArtCache::attach(SDL_Renderer* r) {
  r_ = r;
  targets_ = SDL_RenderTargetSupported(r) == SDL_TRUE;
}

ArtCache::~ArtCache() {
  for (auto& [k, c] : images_) SDL_DestroyTexture(c.tex);
  for (auto& [k, c] : texts_) SDL_DestroyTexture(c.tex);
}

size_t ArtCache::texturePixels() const {
  size_t n = 0;
  for (const auto* cache : {&images_, &texts_})
    for (const auto& [k, c] : *cache) {
      int w = 0, h = 0;
      if (SDL_QueryTexture(c.tex, nullptr, nullptr, &w, &h) == 0) n += size_t(w) * size_t(h);
    }
  return n;
}

void ArtCache::setOpaqueFormat(Uint32 format) {
  const bool fits = SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_ALPHA(format) &&
                    SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
  opaqueFormat_ = fits ? format : 0;
}

ImageInfo& ArtCache::info(const std::string& name) {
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
    // The root element gives the size, checked before anything is drawn: drawing the picture to learn it
    // costs as much as drawing it, and a hostile size takes all memory.
    const auto size = svgRootSize(inf.data);
    if (!size) {
      error =
          path + ": does not give its size in a form the game reads (width and height in px, or a viewBox)";
    } else if (size->tooLarge()) {
      error = path + ": declares a size of " + engine::shortestText(size->declaredW) + " x " +
              engine::shortestText(size->declaredH) + " px; a picture is at most " +
              engine::shortestText(MAX_SVG_SIDE) + " px a side";
    } else {
      inf.w = static_cast<float>(size->w), inf.h = static_cast<float>(size->h);
      inf.ok = true;
    }
  }
  if (!inf.ok) broken(name, error);
  return infos_.emplace(name, std::move(inf)).first->second;
}

std::optional<engine::Vec2> ArtCache::worldSize(const std::string& name, engine::Vec2 declared) {
  if (declared.x > 0 && declared.y > 0) return declared;
  const ImageInfo& inf = info(name);
  if (!inf.ok) return std::nullopt;
  return engine::Vec2{inf.w / PX_PER_UNIT, inf.h / PX_PER_UNIT};
}

void ArtCache::broken(const std::string& name, const std::string& error) {
  if (quiet_) return;
  SDL_Log("content error: image \"%s\": %s", name.c_str(), error.c_str());
  if (brokenImage_.empty()) brokenImage_ = "content error: " + error;
}

void ArtCache::keyOf(const std::string& name, int& w, int& h) {
  w = std::max(1, w), h = std::max(1, h);
  const double k = std::min(
      {1.0, double(MAX_RASTER_SIDE) / std::max(w, h), std::sqrt(MAX_RASTER_PIXELS / (double(w) * h))});
  if (k < 1) w = std::max(1, static_cast<int>(w * k)), h = std::max(1, static_cast<int>(h * k));
  key_.clear();
  key_ += name;
  key_ += '@';
  key_ += std::to_string(w);
  key_ += 'x';
  key_ += std::to_string(h);
}

ArtCache::Texture* ArtCache::image(const std::string& name, int w, int h) {
  keyOf(name, w, h);
  auto it = images_.find(key_);
  if (it != images_.end()) {
    it->second.lastUsed = frame_;
    it->second.kept |= keeping_;
    return &it->second;
  }
  if (auto r = ready_.find(key_); r != ready_.end())
    if (Texture* c = uploadPrepared(r->second)) return c;
  ImageInfo& inf = info(name);
  if (!inf.ok) return nullptr;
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

void ArtCache::list(const std::string& name, int w, int h, Listing how) {
  keyOf(name, w, h);
  if (auto it = images_.find(key_); it != images_.end()) {
    it->second.lastUsed = frame_;
    it->second.kept |= keeping_;
    return;
  }
  if (auto r = ready_.find(key_); r != ready_.end()) {
    if (how == Listing::Preparing) return;
    if (how == Listing::UnpackLater) {
      if (std::find(deferred_.begin(), deferred_.end(), key_) == deferred_.end()) deferred_.push_back(key_);
      return;
    }
    // One that does not unpack is rasterised with the rest.
    if (uploadPrepared(r->second)) return;
  }
  if (!info(name).ok) return;
  if (std::none_of(listed_.begin(), listed_.end(), [&](const Listed& q) { return q.key == key_; }))
    listed_.push_back({key_, name, w, h});
}

void ArtCache::listText(const engine::Text& t, float scale, bool preparing) {
  int px = 0, wrap = 0;
  TextPictures::key(t, scale, key_, px, wrap);
  if (preparing) {
    textPictures_.want(t, px, wrap, key_);
  } else if (const auto cached = texts_.find(key_); cached != texts_.end()) {
    // Listed as drawn, so the scene change the listing may make keeps it.
    cached->second.lastUsed = frame_;
  }
}

std::vector<RasterJob> ArtCache::takeListedJobs() {
  std::vector<RasterJob> jobs;
  jobs.reserve(listed_.size());
  for (Listed& q : listed_)
    jobs.push_back({&info(q.name), std::move(q.key), std::move(q.name), q.w, q.h, nullptr, {}, false});
  listed_.clear();
  return jobs;
}

void ArtCache::takeListed(bool preparing, int scene) {
  for (const std::string& k : deferred_) {
    key_ = k;
    if (images_.count(key_)) continue;
    // One that does not unpack is rasterised when drawn, as it would have been.
    if (const auto r = ready_.find(key_); r != ready_.end()) uploadPrepared(r->second);
  }
  deferred_.clear();
  if (sliced_) {
    std::vector<RasterJob> jobs = takeListedJobs();
    for (RasterJob& j : jobs) slices_.jobs.push_back(std::move(j));
    slices_.preparing = preparing, slices_.scene = scene, slices_.waiting = true;
    return;
  }
  // All the art a frame lacks at once, on a few threads: a scene's first frame waits for its largest picture,
  // not for the sum of them.
  if (!listed_.empty()) {
    std::vector<RasterJob> jobs = takeListedJobs();
    rasteriseAll(jobs, helpers_, opaqueFormat_, preparing);
    takeRasterised(jobs, preparing, scene);
  }
  // The texts too: the first frame otherwise opens their fonts and renders them itself.
  textPictures_.renderWanted(scene);
}

bool ArtCache::rasteriseSome(double budgetMs) {
  if (!slices_.waiting) return true;
  if (!rasteriseFor(slices_.jobs, slices_.next, budgetMs, opaqueFormat_, slices_.preparing)) return false;
  takeRasterised(slices_.jobs, slices_.preparing, slices_.scene);
  textPictures_.renderWanted(slices_.scene);
  slices_ = {};
  return true;
}

void ArtCache::takeRasterised(std::vector<RasterJob>& jobs, bool preparing, int scene) {
  for (RasterJob& j : jobs) {
    key_ = j.key;
    if (!j.surface && j.packed.empty()) {
      info(j.name).ok = false;
      broken(j.name, j.inf->path + ": is not an SVG image that can be drawn");
      continue;
    }
    ++rasterised_;
    // Without a renderer yet, the picture waits packed for the first frame to upload it.
    if (preparing) {
      if (!j.packed.empty()) ready_[key_] = {std::move(j.packed), j.opaque, j.uniform, scene};
      SDL_FreeSurface(j.surface);  // one that would not pack is rasterised when drawn
    } else if (!images_.count(key_)) {
      upload(images_, j.surface, j.opaque);
    } else {
      SDL_FreeSurface(j.surface);
    }
    j.surface = nullptr;
  }
}

ArtCache::Texture* ArtCache::upload(std::unordered_map<std::string, Texture>& cache, SDL_Surface* s,
                                    std::optional<bool> opaque, SDL_Point tiledSize) {
  Texture c{nullptr, s->w, s->h, frame_};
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

SDL_Texture* ArtCache::streamed(Uint32 format, int w, int h) {
  if (SDL_Texture* t = spares_.take(r_, format, w, h)) return t;
  return SDL_CreateTexture(r_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
}

ArtCache::Texture* ArtCache::uploadPrepared(const Prepared& p) {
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
  Texture c{t, pic.w(), pic.h(), frame_};
  c.opaque = p.opaque;
  if (!whole) c.crop = part;
  c.kept = keeping_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return &images_.emplace(key_, c).first->second;
}

ArtCache::Texture* ArtCache::text(const engine::Text& t, float scale) {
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

ArtCache::Texture* ArtCache::turned(const std::string& key, Texture& tex, int step, int steps) {
  std::string k = key;
  k += '/';
  k += std::to_string(step);
  if (auto it = images_.find(k); it != images_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  if (!targets_) return nullptr;
  const double deg = 360.0 * step / steps, rad = deg * M_PI / 180.0;
  const int w =
      static_cast<int>(std::ceil(tex.w * std::fabs(std::cos(rad)) + tex.h * std::fabs(std::sin(rad)))) + 2;
  const int h =
      static_cast<int>(std::ceil(tex.w * std::fabs(std::sin(rad)) + tex.h * std::fabs(std::cos(rad)))) + 2;
  // Drawn once with the picture's own colours; each speck's colour and fade come with its copy.
  const SDL_FRect at{(w - tex.w) / 2.0f, (h - tex.h) / 2.0f, float(tex.w), float(tex.h)};
  SDL_Texture* t = turnedCopy(r_, tex.tex, SDL_PIXELFORMAT_ARGB8888, w, h, at, deg, SDL_FLIP_NONE);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  Texture c{t, w, h, frame_};
  return &images_.emplace(std::move(k), c).first->second;
}

SDL_Surface* ArtCache::rasterCopy(const std::string& name, int w, int h) {
  const ImageInfo& inf = info(name);
  SDL_Surface* s = inf.ok ? rasterise(inf, w, h) : nullptr;
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

bool ArtCache::uncrop(Texture& tex) {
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

void ArtCache::adopt(ArtCache& scout, int scene, bool drawn) {
  for (auto& [k, p] : scout.ready_) {
    p.scene = scene;
    if (!drawn && !images_.count(k)) ready_.try_emplace(k, std::move(p));
  }
  scout.ready_.clear();
  textPictures_.adopt(scout.textPictures_, scene, drawn);
  if (scout.quiet_) std::erase_if(scout.infos_, [](const auto& kv) { return !kv.second.ok; });
  infos_.merge(scout.infos_);
}

void ArtCache::leaveScene(int now, int expected, int recurring, bool keeping) {
  if (keeping)
    for (auto* cache : {&images_, &texts_})
      for (auto& [k, c] : *cache) c.kept = c.kept && c.lastUsed == frame_;
  evictUnused(frame_, 0, true);
  // Frees the prepared art that neither this scene nor one to come will use; what was prepared for this scene
  // stays for the objects it shows later.
  std::erase_if(ready_, [&](const auto& kv) {
    const int s = kv.second.scene;
    return s != now && s != expected && s != recurring && s != EVERY_SCENE;
  });
  textPictures_.drop([&](int s) { return s != now && s != expected && s != recurring; });
}

void ArtCache::dropTextsAheadOf(int scene) {
  if (textPictures_.anyReady()) textPictures_.drop([scene](int s) { return s == scene; });
}

// A packed picture is back in a millisecond; one rasterised again can take tens.
void ArtCache::trim() {
  evictUnused(frame_ > 600 ? frame_ - 600 : 0, frame_ > 60 ? frame_ - 60 : 0);
}

void ArtCache::evictUnused(uint64_t usedSince, uint64_t packedSince, bool spare) {
  for (auto* cache : {&images_, &texts_}) {
    for (auto it = cache->begin(); it != cache->end();) {
      const Texture& c = it->second;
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

}  // namespace sdlfront
