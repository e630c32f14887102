// Draws a world with an SDL renderer: its display list built, the art it wants taken from the art cache, and
// the parts of the kept frame that changed painted.
#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.h"
#include "platform/sdl/art_cache.h"
#include "platform/sdl/background_job.h"
#include "platform/sdl/display_list.h"
#include "platform/sdl/kept_frame.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/sprite_looks.h"

namespace sdlfront {

// Rasterises the art a world's next frame will ask for into `into`, where it waits packed until that frame is
// drawn, tagged for the world's scene: its whole scene, what it shows later too, and the texts its first
// frame shows. Touches no SDL renderer, so it may run while a window is still being opened, or on a thread of
// its own.
void prepareArt(engine::World& w, const SDL_Rect& viewport, ArtCache& into);

class Renderer {
 public:
  // `r` may come later, by attach(), once a window has one; prepare() needs none.
  Renderer(SDL_Renderer* r, std::string contentDir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  void attach(SDL_Renderer* r);
  ArtCache& art() { return art_; }
  const ArtCache& art() const { return art_; }

  // prepareArt() into this renderer's own art, for the first frame it draws.
  void prepare(engine::World& w, const SDL_Rect& viewport);
  // Takes the art `scout` prepared for scene `scene`, for the frame that first draws it; for
  // ArtCache::EVERY_SCENE, art that may show over any scene.
  void adopt(ArtCache& scout, int scene) { art_.adopt(scout, scene, drawn(scene)); }
  // Whether the scene shown last was `scene`: its first frame is past.
  bool drawn(int scene) const { return lastScene_ == scene; }

  // Draws the frame into `viewport` (the output, in its pixels: the view in what the world's screen layout
  // leaves it, each outside overlay in the rect it holds), over the last frame drawn where the target keeps
  // it (the software renderer's), whole elsewhere; a whole frame clears the bars beside the view too.
  void draw(engine::World& w, const SDL_Rect& viewport);
  // Does what the world's next draw() needs done first, drawing nothing: its new scene's art taken up, the
  // art of the scene left given back, its texts made. The frame that draws still draws the scene whole, as a
  // first one.
  void getReady(engine::World& w, const SDL_Rect& viewport);
  // Whether the target keeps the last frame drawn, so that draw() redraws only what changed.
  bool keepsFrame() const { return kept_.keeps(); }
  // The parts of the output the last draw() changed, for a window to send only those to the screen.
  const std::vector<SDL_Rect>& changed() const { return kept_.changed(); }
  // False when the last frame drawn would come out the same, so a window may keep it on screen.
  bool changedSince(engine::World& w, const SDL_Rect& viewport);
  // The next frame is drawn whole: what is on screen may not be the last frame drawn (an exposed window).
  void invalidate() { kept_.invalidate(); }
  // Every frame rasterised at the size it is drawn, even while the view zooms, and drawn whole: for
  // screenshots.
  void setExact(bool exact) { exact_ = exact, art_.setExact(exact); }

 private:
  // What a frame does: everything, or (getReady) all but the painting.
  enum class Pass { Draw, Ready };
  void frame(engine::World& w, const SDL_Rect& vp, Pass pass);
  // The view's scale this frame, and whether its art is the held scale's; starts or takes up a zoom's art.
  FrameView viewScale(engine::World& w, const SDL_Rect& vp, bool newScene, bool& settling, bool& startSettle);
  void dropSettle();

  ArtCache art_;
  DisplayList list_;
  KeptFrame kept_;
  Painter painter_;
  SpriteLooks looks_{art_};
  std::vector<bool> shrinking_;
  int lastScene_ = -2;
  std::string lastSceneName_;
  bool readied_ = false;  // getReady() came since the last draw()
  bool exact_ = false;
  // A view scale held after a zoom: its art is rasterised on a thread while frames draw the old art scaled.
  struct Settle {
    float sx = 0, sy = 0;
    std::vector<RasterJob> jobs;
    size_t next = 0;  // with no thread for it: the jobs are rasterised a slice a frame from here
    std::atomic<bool> done{false};
    BackgroundJob thread;
  };
  std::unique_ptr<Settle> settle_;
  float prevSx_ = 0, prevSy_ = 0;        // the view's scale last frame, in output pixels per unit
  float settledSx_ = 0, settledSy_ = 0;  // the scale the art is rasterised at
  SDL_Rect prevOutput_{}, prevView_{};   // the output and the view's rect on it last frame
};

}  // namespace sdlfront
