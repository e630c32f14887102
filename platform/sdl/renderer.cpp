#include "platform/sdl/renderer.h"

#include <algorithm>
#include <utility>

namespace sdlfront {

namespace {
constexpr double SETTLE_SLICE_MS = 4.0;
}  // namespace

void prepareArt(engine::World& w, const SDL_Rect& vp, ArtCache& into) {
  into.beginFrame(false);
  DisplayList list;
  list.collect(w, true);
  const FrameView view = FrameView::of(w, vp, false);
  list.place(w, view, into, {}, true);
  list.listArt(w, view, into, ArtCache::Listing::Preparing);
  into.takeListed(true, w.scenes().index());
}

Renderer::Renderer(SDL_Renderer* r, std::string contentDir) : art_(r, std::move(contentDir)), painter_(art_) {
  list_.reserve(1024);
  if (r) attach(r);
}

Renderer::~Renderer() {
  dropSettle();
}

void Renderer::attach(SDL_Renderer* r) {
  art_.attach(r);
  kept_.attach(r);
}

void Renderer::prepare(engine::World& w, const SDL_Rect& vp) {
  prepareArt(w, vp, art_);
  // The first frame drawn for real is a first frame: no history of this one is kept, only its art.
  art_.restartFrames();
  lastScene_ = -2, lastSceneName_.clear();
  kept_.forget();
  prevSx_ = prevSy_ = settledSx_ = settledSy_ = 0;
  prevOutput_ = prevView_ = SDL_Rect{};
}

void Renderer::draw(engine::World& w, const SDL_Rect& vp) {
  frame(w, vp, Pass::Draw);
}

void Renderer::getReady(engine::World& w, const SDL_Rect& vp) {
  const int scene = lastScene_;
  const std::string name = lastSceneName_;
  frame(w, vp, Pass::Ready);
  // The frame that draws the scene is still its first.
  lastScene_ = scene, lastSceneName_ = name;
  readied_ = true;
}

bool Renderer::changedSince(engine::World& w, const SDL_Rect& vp) {
  const FrameView view = FrameView::of(w, vp, exact_);
  if (!kept_.sameView(view)) return true;
  list_.collect(w, false);
  list_.sign(w);
  return kept_.changedSince(view, list_);
}

void Renderer::dropSettle() {
  if (!settle_) return;
  settle_->thread.join();
  for (RasterJob& j : settle_->jobs) SDL_FreeSurface(j.surface);
  settle_.reset();
}

// While the view's scale moves (a camera zoom), art is drawn from the textures of the scale it last held,
// scaled. A scale held for a second frame has its art rasterised on a thread while frames still draw the old
// art scaled, and is taken up once that is ready; the old scale's textures go then. Screenshots rasterise it
// at once. A scene made ready in the view it was built with, whose scripts then changed the view, is drawn
// from the art made ready, as the frames of a zoom are.
FrameView Renderer::viewScale(engine::World& w, const SDL_Rect& vp, bool newScene, bool& settling,
                              bool& startSettle) {
  // With no thread for it, a held scale's art is made a slice a frame while frames draw the old art scaled.
  if (!HAS_THREADS && settle_ && !settle_->done)
    settle_->done = rasteriseFor(settle_->jobs, settle_->next, SETTLE_SLICE_MS, art_.opaqueFormat(), false);
  FrameView v = FrameView::of(w, vp, exact_);
  const float sx = v.sx, sy = v.sy;
  const bool readied = std::exchange(readied_, false);
  // A banner that comes or goes lays the view out anew on the same output: a step, not a zoom to follow.
  const bool relaid = SDL_RectEquals(&vp, &prevOutput_) && !SDL_RectEquals(&v.vp, &prevView_);
  prevOutput_ = vp, prevView_ = v.vp;
  bool moving =
      !exact_ && !relaid && (!newScene || readied) && (sx != prevSx_ || sy != prevSy_) && settledSx_ > 0;
  startSettle = settling = false;
  if (newScene || exact_ || relaid) dropSettle();
  if (!moving && (sx != settledSx_ || sy != settledSy_)) {
    if (exact_ || newScene || relaid || settledSx_ <= 0) {
      settling = settledSx_ > 0 && !newScene;
      settledSx_ = sx, settledSy_ = sy;
    } else if (settle_ && settle_->done && settle_->sx == sx && settle_->sy == sy) {
      settle_->thread.join();
      // Nothing is drawn yet this frame: the old scale's art goes before the new one's takes memory beside
      // it.
      art_.evictUnused(art_.frame());
      art_.takeRasterised(settle_->jobs);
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
  v.moving = moving;
  v.rasterSx = moving ? settledSx_ : sx, v.rasterSy = moving ? settledSy_ : sy;
  return v;
}

void Renderer::frame(engine::World& w, const SDL_Rect& vp, Pass pass) {
  // A new scene: the old one's art goes once the new one's first frame has listed what it draws (below).
  const bool newScene = w.scenes().index() != lastScene_ || w.scenes().name() != lastSceneName_;
  if (newScene) lastScene_ = w.scenes().index(), lastSceneName_ = w.scenes().name();
  const bool keeping = lastScene_ == w.scenes().recurring();
  art_.beginFrame(keeping);
  bool settling = false, startSettle = false;
  const FrameView view = viewScale(w, vp, newScene, settling, startSettle);

  list_.collect(w, false);
  // What each item looks like this frame: an unchanged view and unchanged items need nothing drawn again.
  list_.sign(w);
  // A picture whose scale moves below its own (a pop growing in) is drawn filtered from its own size, in the
  // window: a size per frame would stall every frame of the tween. Held still smaller, it is rasterised at
  // that size. A new scene's objects may sit where the old scene's were: what was drawn there last is not
  // theirs.
  if (exact_ || newScene)
    shrinking_.assign(list_.size(), false);
  else
    kept_.shrinking(list_, shrinking_);
  const bool sameViewAsLast = kept_.sameView(view);
  kept_.noteView(view);

  if (startSettle) {
    // The art the held scale wants, rasterised on a thread of its own while this scale's is drawn.
    FrameView held = view;
    held.rasterSx = view.sx, held.rasterSy = view.sy;
    list_.place(w, held, art_, shrinking_, false);
    list_.listArt(w, held, art_, ArtCache::Listing::UnpackNow);
    settle_ = std::make_unique<Settle>();
    settle_->sx = view.sx, settle_->sy = view.sy;
    settle_->jobs = art_.takeListedJobs();
    Settle* job = settle_.get();
    if constexpr (HAS_THREADS)
      settle_->thread.start([job, helpers = std::min(art_.threads(), 2), format = art_.opaqueFormat()] {
        rasteriseAll(job->jobs, helpers, format);
        job->done = true;
      });
  }
  list_.place(w, view, art_, shrinking_, false);
  // A frame that brings much new art (a scene's first, a zoom's end) has it rasterised together first.
  if (newScene || settling || art_.frame() == 1) {
    list_.listArt(w, view, art_, ArtCache::Listing::UnpackLater);
    // Prepared art is unpacked once the old scene's is gone, into the textures it leaves where sizes match.
    if (newScene) art_.leaveScene(w.scenes().index(), w.scenes().expected(), w.scenes().recurring(), keeping);
    art_.takeListed(false, lastScene_);
    art_.dropSpares();
  }
  list_.resolve(view, art_, &looks_);
  // The looks of sprites no longer drawn so go as the art cache's own textures do.
  looks_.evictUnused(art_.frame() > 600 ? art_.frame() - 600 : 0);
  // Resolving took up the texts rendered ahead that this frame draws; the rest of this scene's would never be
  // asked for.
  art_.dropTextsAheadOf(lastScene_);
  if (pass == Pass::Ready) return;

  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(art_.target(), &ow, &oh);
  // Screenshots draw the frame whole, so a shot never depends on the one before.
  const bool fresh = exact_ || !sameViewAsLast || newScene || settling;
  painter_.paint(art_.target(), list_, kept_.plan(list_, view, ow, oh, fresh), view);
  kept_.remember(list_, exact_);
  if (settling) art_.evictUnused(art_.frame());
}

}  // namespace sdlfront
