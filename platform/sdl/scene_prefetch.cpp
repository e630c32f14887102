#include "platform/sdl/scene_prefetch.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "game/game.h"
#include "platform/sdl/overlay_art.h"

namespace sdlfront {

ScratchWorld::ScratchWorld(const std::string& contentDir, uint32_t seed,
                           std::unique_ptr<engine::PersistentStore> save,
                           std::shared_ptr<engine::SceneFiles> files) {
  game::registerTypes(registry);
  engine::WorldConfig config;
  config.contentDir = contentDir, config.seed = seed, config.sceneFiles = std::move(files);
  world = std::make_unique<engine::World>(config, registry, std::move(save), nullptr);
  world->log().setHook([](std::string_view, std::string_view) {});
}

bool prepareScene(const std::string& contentDir, uint32_t seed, std::unique_ptr<engine::PersistentStore> save,
                  std::shared_ptr<engine::SceneFiles> files, int index, Renderer& into, const SDL_Rect& vp) {
  ScratchWorld scratch(contentDir, seed, std::move(save), std::move(files));
  if (!scratch.world->scenes().loadTable() || !scratch.world->loadSceneNow(index)) return false;
  into.prepare(*scratch.world, vp);
  return true;
}

ScenePrefetch::~ScenePrefetch() {
  if (job_) job_->thread.join();
}

void ScenePrefetch::finish(Renderer& renderer) {
  job_->thread.join();
  renderer.adopt(*job_->scout, job_->scene);
  job_.reset();
}

template <class Prepare>
void ScenePrefetch::start(int scene, Uint32 opaqueFormat, Prepare prepare) {
  job_ = std::make_unique<Job>();
  job_->scene = scene;
  job_->scout = std::make_unique<Renderer>(nullptr, contentDir_);
  job_->scout->setOpaqueFormat(opaqueFormat);
  // A helper beside it, so the repair's art with its pops is ready within a quick loading screen; the other
  // cores stay with the frames being played, and the large pictures still wait unpacked one at a time.
  job_->scout->setThreads(1);
  Job* job = job_.get();
  job->thread = std::thread([job, prepare = std::move(prepare)]() mutable {
    prepare(*job->scout);
#ifdef __GLIBC__
    // The rasteriser's many small blocks, freed, stay in the helpers' heaps unless handed back.
    malloc_trim(0);
#endif
    job->done = true;
  });
}

void ScenePrefetch::poll(engine::World& w, Renderer& renderer, const SDL_Rect& vp) {
  const int current = w.scenes().index();
  if (current != visit_) visit_ = current, started_ = -1;
  // The scene it is for comes next frame: its art is worth waiting for, being most of it done.
  if (job_ && (job_->done || (job_->scene == current && !renderer.drawn(current)))) finish(renderer);
  if (job_) return;
  // An overlay may come over any scene, the consent form within a second of a first start: its art comes
  // first.
  if (!overlaysStarted_) {
    overlaysStarted_ = true;
    start(Renderer::EVERY_SCENE, renderer.opaqueFormat(),
          [this, vp](Renderer& scout) { prepareOverlays(contentDir_, seed_, scout, vp); });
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
  auto save = w.device().prefs().memoryCopy();
  start(want, renderer.opaqueFormat(),
        [this, want, vp, save = std::move(save), files = w.scenes().files()](Renderer& scout) mutable {
          prepareScene(contentDir_, seed_, std::move(save), std::move(files), want, scout, vp);
        });
}

}  // namespace sdlfront
