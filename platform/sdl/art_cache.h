// The art a renderer draws with: each SVG picture read once and rasterised at the sizes it is drawn at, texts
// rendered, both kept as textures while they are drawn. Art prepared ahead for a scene waits packed until the
// scene draws it, and comes back from there without rasterising once its texture is dropped.
#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/object.h"
#include "platform/sdl/packed_picture.h"
#include "platform/sdl/raster_jobs.h"
#include "platform/sdl/spare_textures.h"
#include "platform/sdl/text_pictures.h"

namespace sdlfront {

// No picture is rasterised past these, whatever asks for it: the rasteriser's buffers overflow past 2^31
// bytes. What asks for more is drawn scaled from this size.
constexpr int MAX_RASTER_SIDE = 16384;
constexpr double MAX_RASTER_PIXELS = 1 << 26;

class ArtCache {
 public:
  struct Texture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
    bool opaque = false;
    bool kept = false;  // drawn in the recurring scene: outlives scene changes unless a packed copy is kept
    // A picture of one colour throughout (a dimming veil) is kept as a tile of this size, copied side by
    // side.
    int tileW = 0, tileH = 0;
    // The part of the w x h picture the texture holds, when its clear margins are left out; empty when it
    // holds all.
    SDL_Rect crop{0, 0, 0, 0};
    // Where the pixels that show land, for the whole picture copied unscaled to `at`.
    SDL_Rect shownAt(const SDL_Rect& at) const {
      return SDL_RectEmpty(&crop) ? at : SDL_Rect{at.x + crop.x, at.y + crop.y, crop.w, crop.h};
    }
  };
  // Art that may show over any scene, kept packed for the whole run.
  static constexpr int EVERY_SCENE = -3;

  // `r` may come later, by attach(); without one the cache only prepares art, which waits packed.
  ArtCache(SDL_Renderer* r, std::string contentDir);
  ~ArtCache();
  ArtCache(const ArtCache&) = delete;
  ArtCache& operator=(const ArtCache&) = delete;
  void attach(SDL_Renderer* r);
  SDL_Renderer* target() const { return r_; }

  // The frame the art is drawn for: what it hands out is stamped with it, and `keeping` marks it as the
  // recurring scene's.
  void beginFrame(bool keeping) { ++frame_, keeping_ = keeping; }
  uint64_t frame() const { return frame_; }
  // A first frame to come, as after preparing: no frame yet drawn.
  void restartFrames() { frame_ = 0; }

  // A picture's world size: as declared, or its own when the declaration is zero; none when it cannot be
  // read.
  std::optional<engine::Vec2> worldSize(const std::string& name, engine::Vec2 declared);
  // The picture drawn at w x h, rasterised now when it is not at hand; null when it does not draw. lastKey()
  // is then the key it is cached under.
  Texture* image(const std::string& name, int w, int h);
  const std::string& lastKey() const { return key_; }
  // A text drawn at `scale`, rendered now when not at hand.
  Texture* text(const engine::Text& t, float scale);
  // `tex` turned by `step` steps of 360/`steps` degrees, into a texture of its own, cached under `key`; null
  // without render targets.
  Texture* turned(const std::string& key, Texture& tex, int step, int steps);
  // The picture rasterised afresh at w x h in ARGB8888, whole, for a pass over its pixels; the caller frees
  // it. Null when it does not draw.
  SDL_Surface* rasterCopy(const std::string& name, int w, int h);
  // The texture holding the whole picture again, for any draw but an unscaled copy; false when it cannot be
  // made.
  bool uncrop(Texture& tex);

  // What listing a picture prepared ahead does with it: unpacks it now; leaves it for takeListed() to unpack
  // once the art a scene change leaves behind is gone; or, preparing art for a frame to come, leaves it
  // packed.
  enum class Listing { UnpackNow, UnpackLater, Preparing };
  // Lists a picture a frame will draw at w x h, so that all of a frame's missing art is made together: one at
  // hand is marked drawn, one prepared is dealt with as `how` says, the rest is rasterised by takeListed().
  void list(const std::string& name, int w, int h, Listing how);
  // Lists a text a frame shows: preparing, to render ahead; else one at hand is marked drawn.
  void listText(const engine::Text& t, float scale, bool preparing);
  // Makes what was listed: unpacks what was prepared, rasterises the rest on a few threads, renders the
  // texts; `preparing`, keeps the pictures packed for `scene` instead.
  void takeListed(bool preparing, int scene);
  // The pictures listed, taken to rasterise elsewhere (a zoom's art, on a thread of its own).
  std::vector<RasterJob> takeListedJobs();
  // Uploads pictures rasterised elsewhere, reporting those that did not draw.
  void takeRasterised(std::vector<RasterJob>& jobs, bool preparing = false, int scene = 0);

  // Takes the art `scout` prepared for scene `scene`, for the frame that first draws it (none when `drawn`:
  // that frame is past); for EVERY_SCENE, art that may show over any scene.
  void adopt(ArtCache& scout, int scene, bool drawn);
  // The scene left behind gives its art back before the new one's is drawn; art both use stays, and kept art
  // the recurring scene no longer draws goes too. Its textures are kept as spares for the new art.
  void leaveScene(int now, int expected, int recurring, bool keeping);
  // The spare textures a scene change left go.
  void dropSpares() { spares_.clear(); }
  // The texts rendered ahead for `scene` that its first frame did not take go: they would never be asked for.
  void dropTextsAheadOf(int scene);
  // Drops the textures not drawn since `usedSince`, and those with a packed copy not drawn since
  // `packedSince`.
  void evictUnused(uint64_t usedSince, uint64_t packedSince = 0, bool spare = false);
  // Drops textures not drawn for a while, so scenes left behind give their memory back; one with a packed
  // copy goes sooner, being quick to restore.
  void trim();

  // A cache preparing art that may never show reports none that cannot be drawn: the cache that adopts its
  // art does, if it is ever drawn.
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // How many threads besides the caller's rasterise a frame's missing art.
  void setThreads(int helpers) { helpers_ = helpers; }
  int threads() const { return helpers_; }
  // Where there is no thread to prepare on, takeListed() only keeps what it lists, and rasteriseSome() makes
  // it a slice at a time between frames.
  void setSliced(bool sliced) { sliced_ = sliced; }
  // Rasterises what waits for about `budgetMs` (at least one picture); true once all of it and its texts are
  // made.
  bool rasteriseSome(double budgetMs);
  // The target's pixel format, when it has no alpha: opaque pictures are kept in it, so copying one moves its
  // rows as they are instead of converting each pixel. Zero keeps the rasteriser's format.
  void setOpaqueFormat(Uint32 format);
  Uint32 opaqueFormat() const { return opaqueFormat_; }
  // Every picture rasterised at the size it is drawn and kept whole: for screenshots.
  void setExact(bool exact) { exact_ = exact; }

  size_t cachedTextures() const { return images_.size() + texts_.size(); }
  // Pixels the cached textures hold, which is what the art on hand costs in memory.
  size_t texturePixels() const;
  // Pictures this cache rasterised itself, not those handed to it ready.
  size_t rasterised() const { return rasterised_; }
  // Texts this cache rendered as they were drawn, not those rendered ahead.
  size_t textsRendered() const { return textsRendered_; }
  // The first image that could not be read, with its path and why; empty while every image could.
  const std::string& brokenImage() const { return brokenImage_; }

 private:
  struct Prepared {
    PackedPicture picture;  // its shown part only, when its margins are clear
    bool opaque;
    bool uniform;
    int scene;  // the scene it was rasterised for
  };
  struct Listed {
    std::string key, name;
    int w, h;
  };
  ImageInfo& info(const std::string& name);
  void broken(const std::string& name, const std::string& error);
  // The key of the picture drawn at w x h, into key_.
  void keyOf(const std::string& name, int& w, int& h);
  // Makes a texture of the surface (and frees it), cached under key_; `opaque` when already known.
  // `tiledSize`, when set, is the size of the picture of one colour `s` is already the tile of.
  Texture* upload(std::unordered_map<std::string, Texture>& cache, SDL_Surface* s,
                  std::optional<bool> opaque = {}, SDL_Point tiledSize = {0, 0});
  // Makes a texture of a prepared picture, cached under key_ with the images; null when it does not unpack.
  Texture* uploadPrepared(const Prepared& p);
  // A streamed texture to write every pixel of: a spare one when one fits.
  SDL_Texture* streamed(Uint32 format, int w, int h);

  SDL_Renderer* r_;
  std::string contentDir_;
  bool targets_ = false;
  std::unordered_map<std::string, ImageInfo> infos_;
  std::unordered_map<std::string, Texture> images_;
  std::unordered_map<std::string, Texture> texts_;
  // Art prepared ahead, packed. A packed picture stays here after it is uploaded, for as long as its scene
  // may draw it, so its texture can go when not drawn and come back without rasterising.
  std::unordered_map<std::string, Prepared> ready_;
  // The texts a scene's first frame shows, rendered ahead with its art and kept until that frame.
  TextPictures textPictures_;
  std::vector<Listed> listed_;
  std::vector<std::string> deferred_;  // prepared pictures listed, unpacked by takeListed()
  SpareTextures spares_;
  std::string key_;
  std::string brokenImage_;
  uint64_t frame_ = 0;
  bool keeping_ = false;  // this frame is the recurring scene's
  bool exact_ = false;
  bool quiet_ = false;
  int helpers_ = 7;
  bool sliced_ = false;
  struct Slices {
    std::vector<RasterJob> jobs;
    size_t next = 0;
    bool preparing = false, waiting = false;
    int scene = 0;
  } slices_;
  Uint32 opaqueFormat_ = 0;
  size_t rasterised_ = 0;
  size_t textsRendered_ = 0;
};

}  // namespace sdlfront
