// What a frame draws, in the order it is drawn: each sprite, UI image, text and particle emitter of a world,
// the art it is drawn from and where it lands in the output. The painter only draws it.
#pragma once

#include <SDL.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/sdl/art_cache.h"
#include "platform/sdl/sprite_looks.h"

namespace sdlfront {

// A part of the output and the world rect drawn into it.
struct ViewArea {
  SDL_Rect vp{};
  engine::Vec2 centre, half;
  float sx = 0, sy = 0;  // output pixels per world unit
  SDL_FPoint toScreen(engine::Vec3 p) const {
    return SDL_FPoint{vp.x + (p.x - centre.x + half.x) * sx, vp.y + (half.y - (p.y - centre.y)) * sy};
  }
};

// The view a frame is drawn in: the world's camera over the rect the screen layout leaves it on the output,
// and each outside overlay over the rect it holds.
struct FrameView : ViewArea {
  float rasterSx = 0, rasterSy = 0;  // the scale the art is rasterised at: the one held while a zoom moves
  bool moving = false;               // the scale moves, so art is drawn scaled from the held scale's
  bool exact = false;                // screenshots: every picture at the size it is drawn
  struct Overlay : ViewArea {
    engine::ObjectId root;
  };
  static constexpr size_t MAX_OVERLAYS = 4;
  std::array<Overlay, MAX_OVERLAYS> overlays{};
  size_t overlayCount = 0;
  // The view of `w`'s camera on an output of `output`, its art rasterised at the scale it is drawn.
  static FrameView of(engine::World& w, const SDL_Rect& output, bool exact);
  // Where an object is drawn: 0 the camera's view, k the overlay k - 1 whose object is it or holds it.
  int areaOf(engine::World& w, const engine::GameObject& o) const;
  const ViewArea& area(int a) const {
    return a == 0 ? static_cast<const ViewArea&>(*this) : overlays[static_cast<size_t>(a - 1)];
  }
  // An overlay is drawn at its own scale, never from a zoom's held one.
  float rasterXOf(int a) const { return a == 0 ? rasterSx : area(a).sx; }
  float rasterYOf(int a) const { return a == 0 ? rasterSy : area(a).sy; }
  bool sameAreas(const FrameView& o) const;
};

// Pictures are rasterised at most at this many times the pixels of the view they are drawn in: past it a
// picture is drawn scaled from that size, as the screen cannot show more of it (ours reach 1.6).
constexpr double RASTER_VIEWS = 4;
// The size a picture drawn at w x h output pixels is rasterised at, in `view`: its own, or within
// RASTER_VIEWS views and ArtCache's limits, in its proportions.
void rasterSize(float w, float h, const SDL_Rect& view, int& rw, int& rh);

// Where an unscaled copy of a w x h texture centred on `c` lands.
SDL_Rect onWholePixels(SDL_FPoint c, int w, int h);

class DisplayList {
 public:
  enum class Kind { Picture, Text, Particles };
  // One particle of an emitter, where it lands this frame.
  struct Speck {
    SDL_FPoint centre;
    SDL_FRect dst;
    float angle, fade;
    int px;
    SDL_Rect at;                       // its pixels
    ArtCache::Texture* tex = nullptr;  // screenshots: its own picture, at its size
  };
  // What orders the items: layer, sorting, nearer first, then scene order.
  struct Key {
    int layer, sorting;
    float negZ;
    uint64_t order;
    Kind kind;
    engine::GameObject* obj;
    int area = 0;        // FrameView::areaOf
    bool ghost = false;  // a fading sprite's picture it fades from, drawn under the new one
  };
  struct Item : Key {
    // Placed: where it is and how large, and the art it wants.
    SDL_FPoint c{};
    engine::Vec3 scale;
    float rot = 0;
    bool skip = false;                  // nothing to draw this frame
    const std::string* name = nullptr;  // a picture's
    engine::Color tint;
    bool greyed = false;     // drawn greyed, as its signature says
    float wpx = 0, hpx = 0;  // its size drawn, in output pixels
    int rw = 0, rh = 0;      // the size it is rasterised at
    float grow = 1;          // rw x rh over the size it is drawn at scale 1
    bool shrunk = false;     // scaled below its own size and changing: drawn filtered from its own size
    float textScale = 0;     // a text's
    int largest = 0;         // a particle emitter's: the size of its largest speck's picture
    // Resolved with its art: where it lands.
    ArtCache::Texture* tex = nullptr;
    std::string turnKey;  // a particle picture's key, for its turned copies
    SDL_FRect dst{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool filling = false, scrolled = false, turns = false, laid = false, onPixels = false;
    SDL_Rect rect{0, 0, 0, 0};   // its pixels in the output, with a margin
    SDL_Rect cover{0, 0, 0, 0};  // the pixels it lays over whatever is under it
    bool stretched = false;      // drawn scaled and unturned: redrawn whole or not at all
    std::vector<Speck> specks;
  };
  // What an item looks like this frame: equal signatures draw the same pixels.
  struct Signature {
    const engine::GameObject* obj = nullptr;
    Kind kind = Kind::Picture;
    float x = 0, y = 0, rot = 0, sx = 0, sy = 0, r = 0, g = 0, b = 0, a = 0, fill = 0, ou = 0, ov = 0;
    float w = 0, h = 0;          // a picture's size, or a text's size and wrap
    float ramp = 1, squash = 1;  // its transition's alpha and width this frame
    std::string name;
    bool greyed = false;  // SpriteLooks: drawn greyed, and with how many points wiped
    size_t wiped = 0;
    bool operator==(const Signature& o) const;
  };

  // Below this scale a picture held still is rasterised at its size: shrunk by an unfiltered copy, it loses
  // rows and costs a scaled copy every time it is drawn; one shrinking is drawn filtered from its own size. A
  // pulse above its own size reuses the texture of that size.
  static constexpr float SMALLER = 0.99f;

  // Room for `items` without growing: a frame's list is made without allocating once the list has been as
  // long.
  void reserve(size_t items) { keys_.reserve(items), items_.reserve(items), signatures_.reserve(items); }
  // The world's drawable parts in drawing order; with `everything`, also those the scene shows later
  // (inactive, hidden, emitters at rest), whose art a scene prepared ahead wants too.
  void collect(engine::World& w, bool everything);
  // Each item's signature.
  void sign(engine::World& w);
  // Where each item is, how large, and the art it wants at the view's raster scale. `shrinking[k]`: item k is
  // a picture scaled below its own size whose scale moved since the last frame drawn.
  void place(engine::World& w, const FrameView& view, ArtCache& art, const std::vector<bool>& shrinking,
             bool everything);
  // Lists in `art` what the placed items want, to be made together; `preparing`, for a frame to come.
  void listArt(engine::World& w, const FrameView& view, ArtCache& art, ArtCache::Listing how);
  // Takes up each placed item's art, made now where it is missing, and works out where it lands; a sprite
  // whose look `looks` changes is drawn with its look.
  void resolve(const FrameView& view, ArtCache& art, SpriteLooks* looks = nullptr);

  std::span<const Item> items() const { return {items_.data(), size_}; }
  const std::vector<Signature>& signatures() const { return signatures_; }
  std::vector<Signature>& signatures() { return signatures_; }
  size_t size() const { return size_; }

 private:
  std::span<Item> all() { return {items_.data(), size_}; }

  // Sorted alone, so the items' buffers stay where they are.
  std::vector<Key> keys_;
  // The first size_ are this frame's; those past it keep their buffers for the frames to come.
  std::vector<Item> items_;
  size_t size_ = 0;
  std::vector<Signature> signatures_;
};

}  // namespace sdlfront
