#include "platform/sdl/scene_prefetch.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <limits>

#include "engine/persistent_store.h"
#include "platform/sdl/overlay_art.h"

namespace sdlfront {

namespace {
// Of a frame's 16.7 ms, what a prefetch with no thread of its own takes between frames.
constexpr double SLICE_MS = 4.0;
}  // namespace

bool withSceneObjects(const std::string& contentDir, std::shared_ptr<engine::SceneFiles> files, int index,
                      const std::function<void(engine::World&)>& use) {
  static const engine::Registry NO_TYPES;
  engine::WorldConfig config;
  config.contentDir = contentDir, config.sceneFiles = std::move(files), config.objectsOnly = true;
  engine::World scratch(config, NO_TYPES, std::make_unique<engine::PersistentStore>(), nullptr);
  scratch.log().setHook([](std::string_view, std::string_view) {});
  if (!scratch.scenes().loadTable() || !scratch.loadSceneNow(index)) return false;
  use(scratch);
  return true;
}

ScenePrefetch::~ScenePrefetch() {
  if (job_) job_->thread.join();
}

void ScenePrefetch::finish(Renderer& renderer) {
  job_->thread.join();
  job_->scout->rasteriseSome(std::numeric_limits<double>::infinity());
  renderer.adopt(*job_->scout, job_->scene);
  job_.reset();
}

template <class Prepare>
void ScenePrefetch::start(int scene, Uint32 opaqueFormat, Prepare prepare) {
  job_ = std::make_unique<Job>();
  job_->scene = scene;
  job_->scout = std::make_unique<ArtCache>(nullptr, contentDir_);
  job_->scout->setOpaqueFormat(opaqueFormat);
  // A helper beside it, so the repair's art with its pops is ready within a quick loading screen; the other
  // cores stay with the frames being played, and the large pictures still wait unpacked one at a time.
  job_->scout->setThreads(1);
  // With no thread for it, the scout's pictures are made a slice a frame.
  job_->scout->setSliced(!HAS_THREADS);
  Job* job = job_.get();
  job->thread.start([job, prepare = std::move(prepare)]() mutable {
    prepare(*job->scout);
#ifdef __GLIBC__
    // The rasteriser's many small blocks, freed, stay in the helpers' heaps unless handed back.
    malloc_trim(0);
#endif
    job->done = HAS_THREADS;
  });
}

void ScenePrefetch::poll(engine::World& w, Renderer& renderer, const SDL_Rect& vp) {
  const int current = w.scenes().index();
  if (current != visit_) visit_ = current, started_ = -1;
  if (job_ && !job_->done && !HAS_THREADS) job_->done = job_->scout->rasteriseSome(SLICE_MS);
  // The scene it is for comes next frame: its art is worth waiting for, being most of it done.
  if (job_ && (job_->done || (job_->scene == current && !renderer.drawn(current)))) finish(renderer);
  if (job_) return;
  // An overlay may come over any scene, the consent form within a second of a first start: its art comes
  // first.
  if (!overlaysStarted_ && overlays_) {
    overlaysStarted_ = true;
    start(ArtCache::EVERY_SCENE, renderer.art().opaqueFormat(),
          [this, vp](ArtCache& scout) { prepareOverlays(*overlays_, contentDir_, scout, vp); });
    return;
  }
  // The recurring scene's art, once prepared, is kept: one prefetch of it serves every visit, and it is made
  // as soon as the scene expected next has its own.
  const int recurring = w.scenes().recurring();
  int want = w.scenes().expected();
  if (want < 0 || want == current || want == started_ || (want == recurring && recurringStarted_))
    want = recurringStarted_ || recurring == current ? -1 : recurring;
  if (want < 0) return;
  if (want == recurring)
    recurringStarted_ = true;
  else
    started_ = want;
  start(want, renderer.art().opaqueFormat(),
        [this, want, vp, files = w.scenes().files()](ArtCache& scout) mutable {
          withSceneObjects(contentDir_, std::move(files), want,
                           [&](engine::World& scene) { prepareArt(scene, vp, scout); });
        });
}

}  // namespace sdlfront
