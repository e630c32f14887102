// The art of the scene the game expects next, of the one that keeps coming back, and of the overlays that may
// come over any scene, rasterised on a thread of its own while the scene before plays.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/overlay_preview.h"
#include "engine/world.h"
#include "platform/sdl/background_job.h"
#include "platform/sdl/renderer.h"

namespace sdlfront {

// Builds scene `index` as its file has it, its objects only (no script has started when its first frame is
// drawn), in a quiet world of its own, and hands the world to `use`. `files`: the game's parsed scene files,
// so neither parses what the other has. False when the scene cannot be built.
bool withSceneObjects(const std::string& contentDir, std::shared_ptr<engine::SceneFiles> files, int index,
                      const std::function<void(engine::World&)>& use);

class ScenePrefetch {
 public:
  // `overlays`: what may come over any scene; null when nothing does.
  ScenePrefetch(std::string contentDir, const engine::OverlayPreview* overlays)
      : contentDir_(std::move(contentDir)), overlays_(overlays) {}
  ~ScenePrefetch();  // waits for a prefetch under way
  ScenePrefetch(const ScenePrefetch&) = delete;
  ScenePrefetch& operator=(const ScenePrefetch&) = delete;

  // Between a frame's simulation and its drawing: starts on a scene newly expected and hands finished art to
  // `renderer`; when the scene it is for is about to be drawn for the first time, waits for it instead.
  void poll(engine::World& w, Renderer& renderer, const SDL_Rect& viewport);

 private:
  struct Job {
    int scene = -1;
    std::unique_ptr<ArtCache> scout;
    std::atomic<bool> done{false};
    BackgroundJob thread;
  };
  // The scout keeps opaque pictures in `opaqueFormat`, as the renderer it prepares for does; `prepare(scout)`
  // fills it on the job's thread.
  template <class Prepare>
  void start(int scene, Uint32 opaqueFormat, Prepare prepare);
  void finish(Renderer& renderer);

  std::string contentDir_;
  const engine::OverlayPreview* overlays_;
  std::unique_ptr<Job> job_;
  int visit_ = -2;    // the scene the world was in at the last poll
  int started_ = -1;  // the scene prefetched for during this visit: one hint starts one prefetch
  bool recurringStarted_ = false;
  bool overlaysStarted_ = false;
};

}  // namespace sdlfront
