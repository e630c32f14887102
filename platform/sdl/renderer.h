// Draws a world with an SDL renderer: SVG art rasterised at the size drawn and cached, text, UI and
// particles.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/world.h"
#include "platform/sdl/dirty_region.h"
#include "platform/sdl/exact_turn.h"
#include "platform/sdl/packed_picture.h"
#include "platform/sdl/spare_textures.h"
#include "platform/sdl/text_pictures.h"

namespace sdlfront {

class Renderer {
 public:
  // `r` may come later, by attach(), once a window has one; prepare() needs none.
  Renderer(SDL_Renderer* r, std::string contentDir);
  void attach(SDL_Renderer* r);
  // Rasterises the art the world's next frame will ask for, keeping it until that frame is drawn; touches no
  // SDL renderer, so it may run while the window is still being opened.
  void prepare(engine::World& w, const SDL_Rect& viewport);
  // Takes the art `scout` prepared for scene `scene`, for the frame that first draws it; for EVERY_SCENE, art
  // that may show over any scene, kept packed for the whole run.
  void adopt(Renderer& scout, int scene);
  static constexpr int EVERY_SCENE = -3;
  // Whether the scene shown last was `scene`: its first frame is past.
  bool drawn(int scene) const { return lastScene_ == scene; }
  // A scout preparing art that may never show reports none that cannot be drawn: the renderer that adopts its
  // art does, if it is ever drawn.
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // How many threads besides the caller's rasterise a frame's missing art.
  void setThreads(int helpers) { helpers_ = helpers; }
  // The target's pixel format, when it has no alpha: opaque pictures are kept in it, so copying one moves its
  // rows as they are instead of converting each pixel. Zero keeps the rasteriser's format.
  void setOpaqueFormat(Uint32 format);
  Uint32 opaqueFormat() const { return opaqueFormat_; }
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  // Draws the frame into `viewport` (the letterboxed 16:9 area, in output pixels), over the last frame drawn
  // where the target keeps it (the software renderer's), whole elsewhere; a whole frame clears the bars
  // beside it too.
  void draw(engine::World& w, const SDL_Rect& viewport);
  // Does what the world's next draw() needs done first, drawing nothing: its new scene's art taken up, the
  // art of the scene left given back, its texts made. The frame that draws still draws the scene whole, as a
  // first one.
  void getReady(engine::World& w, const SDL_Rect& viewport);
  // Whether the target keeps the last frame drawn, so that draw() redraws only what changed.
  bool keepsFrame() const { return keeps_; }
  // The parts of the output the last draw() changed, for a window to send only those to the screen.
  const std::vector<SDL_Rect>& changed() const { return changed_; }
  // False when the last frame drawn would come out the same, so a window may keep it on screen.
  bool changedSince(engine::World& w, const SDL_Rect& viewport);
  size_t cachedTextures() const { return images_.size() + texts_.size(); }
  // Pixels the cached textures hold, which is what the art on hand costs in memory.
  size_t texturePixels() const;
  // Pictures this renderer rasterised itself, not those handed to it ready.
  size_t rasterised() const { return rasterised_; }
  // Texts this renderer rendered as it drew, not those rendered ahead.
  size_t textsRendered() const { return textsRendered_; }
  // Drops textures not drawn for a while, so scenes left behind give their memory back; one with a packed
  // copy goes sooner, being quick to restore.
  void trim();
  // Every frame rasterised at the size it is drawn, even while the view zooms, and drawn whole: for
  // screenshots.
  void setExact(bool exact) { exact_ = exact; }
  // The next frame is drawn whole: what is on screen may not be the last frame drawn (an exposed window).
  void invalidate() { keptValid_ = false; }
  // The first image that could not be read, with its path and why; empty while every image could.
  const std::string& brokenImage() const { return brokenImage_; }

 private:
  struct Cached {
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
  struct Item {
    int layer, sorting;
    float negZ;
    uint64_t order;
    int sub;
    engine::GameObject* obj;
  };
  struct ImageInfo {
    float w = 0, h = 0;  // the SVG's own pixel size
    std::string data;    // file contents, kept so a new size rasterises without touching the disk
    std::string path;
    bool ok = false;
  };
  // What an item looks like this frame: equal signatures draw the same pixels.
  struct ItemSig {
    const engine::GameObject* obj = nullptr;
    int sub = 0;
    float x = 0, y = 0, rot = 0, sx = 0, sy = 0, r = 0, g = 0, b = 0, a = 0, fill = 0, ou = 0, ov = 0;
    float w = 0, h = 0;  // a picture's size, or a text's size and wrap
    std::string name;
    bool operator==(const ItemSig& o) const;
  };
  void signature(engine::World& w, const Item& it, ItemSig& out);
  void collect(engine::World& w);
  // Drops the textures not drawn since `usedSince`, and those with a packed copy not drawn since
  // `packedSince`; with `spare`, into spares_.
  void evictUnused(uint64_t usedSince, uint64_t packedSince = 0, bool spare = false);
  bool sameView(engine::Vec2 centre, engine::Vec2 half, const SDL_Rect& vp) const;
  ImageInfo& info(const std::string& name);
  // A picture's world size: as declared, or its own when the declaration is zero; none when it cannot be
  // read.
  std::optional<engine::Vec2> worldSize(const std::string& name, engine::Vec2 declared);
  // The picture drawn at w x h, or at its own size when either is 0; null when it does not draw.
  static SDL_Surface* rasterise(const ImageInfo& inf, int w, int h);
  void broken(const std::string& name, const std::string& error);
  Cached* image(const std::string& name, int w, int h);
  Cached* text(const engine::Text& t, float scale);
  // `tex` turned by `step` steps of TURN_STEP degrees, into a texture of its own, cached; null without render
  // targets.
  Cached* turned(const std::string& key, Cached& tex, int step);
  // The texture holding the whole picture again, for any draw but an unscaled copy; false when it cannot be
  // made.
  bool uncrop(Cached& tex);
  // An unscaled copy at `at`, tile by tile when the texture holds a tile.
  void copyWhole(Cached& tex, const SDL_Rect& at);
  // `tex` turned by `deg` (and flipped) into `dst`: by ExactTurn, or by SDL from the whole picture where
  // ExactTurn cannot lay the turn as SDL does.
  void copyTurned(Cached& tex, const SDL_FRect& dst, double deg, SDL_RendererFlip flip);
  // The texture scaled into `dst`; with `inside`, only its part inside the output (visiblePart), which may
  // show a source pixel's neighbour: good enough for a zoom in motion, and no scratch picture.
  void copyScaled(Cached& tex, const SDL_FRect& dst, bool inside);
  // The texture in up to four pieces, so its picture wraps around inside `dst`.
  void drawScrolled(Cached& tex, const SDL_FRect& dst, engine::Vec2 offset);
  // Makes a texture of the surface (and frees it), cached under key_; `opaque` when already known.
  // `tiledSize`, when set, is the size of the picture of one colour `s` is already the tile of.
  Cached* upload(std::unordered_map<std::string, Cached>& cache, SDL_Surface* s,
                 std::optional<bool> opaque = {}, SDL_Point tiledSize = {0, 0});
  struct Prepared;
  // Makes a texture of a prepared picture, cached under key_ with the images; null when it does not unpack.
  Cached* uploadPrepared(const Prepared& p);
  // A streamed texture to write every pixel of: a spare one when one fits.
  SDL_Texture* streamed(Uint32 format, int w, int h);
  // Uploads the prepared pictures a listing pass put off.
  void uploadDeferred();
  struct RasterJob {
    const ImageInfo* inf;
    std::string key, name;
    int w, h;
    SDL_Surface* surface = nullptr;
    PackedPicture packed;  // the surface packed instead, when the picture waits for a scene to come
    bool opaque = false;
    bool uniform = false;  // of one colour throughout: kept as a tile
  };
  std::vector<RasterJob> takeWanted();
  // Blocks until every job is rasterised, on the caller's thread and up to `helpers` more; `pack`ed as they
  // come.
  static void rasteriseAll(std::vector<RasterJob>& jobs, int helpers, Uint32 opaqueFormat, bool pack = false);
  // Uploads (or, planning, keeps) what the jobs rasterised, and reports the pictures that did not draw.
  void takeRasterised(std::vector<RasterJob>& jobs);
  void rasteriseWanted();
  void dropSettle();
  // Frees the prepared art that neither this scene nor one to come will use.
  void dropPrepared(engine::World& w);

  SDL_Renderer* r_;
  std::string contentDir_;
  std::unordered_map<std::string, ImageInfo> infos_;
  std::unordered_map<std::string, Cached> images_;
  std::unordered_map<std::string, Cached> texts_;
  std::vector<Item> items_;
  std::vector<ItemSig> sigs_, prevSigs_;
  std::vector<SDL_Rect> rects_, prevRects_;  // each item's pixels on screen, this frame and the last
  std::vector<bool> stretched_;              // drawn scaled and unturned: redrawn whole or not at all
  std::vector<SDL_Rect> covers_;  // the pixels an opaque item copied unscaled lays over whatever is under it
  std::vector<bool>
      shrinking_;  // scaled below 0.8 and changing scale: drawn from the picture at its own size
  struct Speck {
    size_t item;
    SDL_Rect at;
  };
  std::vector<Speck> specks_, prevSpecks_;  // each particle's pixels, this frame and the last
  engine::Vec2 prevCentre_, prevHalf_;
  SDL_Rect prevVp_{};
  bool keeps_ = false;      // the target keeps the last frame drawn
  bool keptValid_ = false;  // and it holds the frame drawn last, at keptW_ x keptH_
  int keptW_ = 0, keptH_ = 0;
  bool targets_ = false;  // render targets, for the turned copies of particles
  DirtyRegion dirty_;
  std::vector<SDL_Rect> changed_;
  // Set while drawing: only items meeting it are drawn.
  const SDL_Rect* region_ = nullptr;
  // A pass that only measures where each item lands, into rects_, drawing nothing.
  bool measuring_ = false;
  bool readying_ = false;  // getReady(): draw() stops before drawing
  bool readied_ = false;   // getReady() came since the last draw()
  int lastScene_ = -2;
  std::string lastSceneName_;
  std::string key_;
  std::string brokenImage_;
  uint64_t frame_ = 0;
  bool exact_ = false;
  // A pass that only lists the art missing for the frame, into wanted_, drawing nothing.
  bool collecting_ = false;
  struct Wanted {
    std::string key, name;
    int w, h;
  };
  std::vector<Wanted> wanted_;
  // Listing with this set, prepared pictures are noted in deferred_ instead of uploaded.
  bool deferring_ = false;
  std::vector<std::string> deferred_;
  SpareTextures spares_;
  // prepare(): rasterised art is kept packed in ready_. A packed picture stays there after it is uploaded,
  // for as long as its scene may draw it, so its texture can go when not drawn and come back without
  // rasterising.
  bool planning_ = false;
  struct Prepared {
    PackedPicture picture;  // its shown part only, when its margins are clear
    bool opaque;
    bool uniform;
    int scene;  // the scene it was rasterised for
  };
  std::unordered_map<std::string, Prepared> ready_;
  // prepare(): the texts the scene's first frame shows are rendered after its art, kept until that frame.
  TextPictures textPictures_;
  ExactTurn exactTurn_;
  int helpers_ = 7;
  bool quiet_ = false;
  Uint32 opaqueFormat_ = 0;
  size_t rasterised_ = 0;
  size_t textsRendered_ = 0;
  bool keeping_ = false;  // this frame is the recurring scene's
  // A view scale held after a zoom: its art is rasterised on a thread while frames draw the old art scaled.
  struct Settle {
    float sx = 0, sy = 0;
    std::vector<RasterJob> jobs;
    std::atomic<bool> done{false};
    std::thread thread;
  };
  std::unique_ptr<Settle> settle_;
  float prevSx_ = 0, prevSy_ = 0;        // the view's scale last frame, in output pixels per unit
  float settledSx_ = 0, settledSy_ = 0;  // the scale the art is rasterised at
};

}  // namespace sdlfront
