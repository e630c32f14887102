// The window's drawing of each scene, into an offscreen software target the size of the window: a steady
// frame (the world stepped and drawn, art already rasterised) and a scene's first frame (all of its art
// rasterised, or prepared beforehand as the window does).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/persistent_store.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "platform/sdl/exact_turn.h"
#include "platform/sdl/renderer.h"

namespace {

// Without alpha, as a window's surface on a 24-bit display.
struct Target {
  static constexpr Uint32 FORMAT = SDL_PIXELFORMAT_RGB888;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, FORMAT);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  ~Target() {
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
  }
  // As the window draws a frame: the world into the full 16:9 viewport, over the frame drawn before.
  void draw(sdlfront::Renderer& r, engine::World& w) {
    r.draw(w, SDL_Rect{0, 0, 1280, 720});
    SDL_RenderPresent(sdl);
  }
};

struct SceneWorld {
  engine::Registry registry;
  std::unique_ptr<engine::World> world;
  int scene = -1;
  bool open(int index) {
    scene = index;
    app::registerTypes(registry);
    world = std::make_unique<engine::World>(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1, nullptr},
                                            registry, std::make_unique<engine::PersistentStore>(), nullptr);
    game::GameManager::Instance(*world).Fridge1 = true;
    if (!world->scenes().loadTable() || !world->loadSceneNow(scene)) return false;
    for (int i = 0; i < 90; ++i) world->frame(1.0f / 60.0f);  // past the opening tweens
    return world->scenes().index() == scene;
  }
  // A frame of the scene; one that moves on by itself (the splash, the loading screen) starts again, untimed.
  void step(benchmark::State& state) {
    world->frame(1.0f / 60.0f);
    if (world->scenes().index() == scene) return;
    state.PauseTiming();
    world->loadSceneNow(scene);
    world->frame(1.0f / 60.0f);
    state.ResumeTiming();
  }
};

void BM_DrawSceneFrame(benchmark::State& state) {
  SceneWorld s;
  if (!s.open(int(state.range(0)))) return state.SkipWithError("scene not available");
  Target t;
  sdlfront::Renderer r(t.sdl, COOLFIX_CONTENT);
  r.art().setOpaqueFormat(Target::FORMAT);
  for (int i = 0; i < 3; ++i) s.world->frame(1.0f / 60.0f), t.draw(r, *s.world);
  for (auto _ : state) {
    s.step(state);
    t.draw(r, *s.world);
  }
  state.SetLabel(s.world->scenes().name());
}
BENCHMARK(BM_DrawSceneFrame)->DenseRange(0, 14)->Unit(benchmark::kMillisecond);

void BM_DrawSceneFirstFrame(benchmark::State& state) {
  SceneWorld s;
  if (!s.open(int(state.range(0)))) return state.SkipWithError("scene not available");
  Target t;
  for (auto _ : state) {
    sdlfront::Renderer r(t.sdl, COOLFIX_CONTENT);
    r.art().setOpaqueFormat(Target::FORMAT);
    t.draw(r, *s.world);
  }
  state.SetLabel(s.world->scenes().name());
}
BENCHMARK(BM_DrawSceneFirstFrame)->DenseRange(0, 14)->Unit(benchmark::kMillisecond);

// A scene's first frame in the window: its art prepared beforehand on a thread, as while the scene before
// plays.
void BM_DrawPreparedFirstFrame(benchmark::State& state) {
  SceneWorld s;
  if (!s.open(int(state.range(0)))) return state.SkipWithError("scene not available");
  Target t;
  const SDL_Rect viewport{0, 0, 1280, 720};
  for (auto _ : state) {
    state.PauseTiming();
    sdlfront::ArtCache scout(nullptr, COOLFIX_CONTENT);
    scout.setOpaqueFormat(Target::FORMAT);
    sdlfront::prepareArt(*s.world, viewport, scout);
    auto r = std::make_unique<sdlfront::Renderer>(t.sdl, COOLFIX_CONTENT);
    r->art().setOpaqueFormat(Target::FORMAT);
    r->adopt(scout, s.world->scenes().index());
    state.ResumeTiming();
    t.draw(*r, *s.world);
    state.PauseTiming();
    r.reset();
    state.ResumeTiming();
  }
  state.SetLabel(s.world->scenes().name());
}
BENCHMARK(BM_DrawPreparedFirstFrame)->DenseRange(0, 14)->Iterations(8)->Unit(benchmark::kMillisecond);

// A 130 x 130 picture turned a little further each frame, as the repair's fan and clock hand: laid by SDL (0)
// or by ExactTurn, the same pixels (1).
void BM_TurnPicture(benchmark::State& state) {
  Target t;
  SDL_Texture* tex =
      SDL_CreateTexture(t.sdl, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, 130, 130);
  void* pixels = nullptr;
  int pitch = 0;
  SDL_LockTexture(tex, nullptr, &pixels, &pitch);
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 130; ++x)
      static_cast<Uint32*>(pixels)[y * (pitch / 4) + x] =
          (x - 65) * (x - 65) + (y - 65) * (y - 65) < 4000 ? 0xff000000u | Uint32(x * 1973 + y * 31) : 0u;
  SDL_UnlockTexture(tex);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  sdlfront::ExactTurn turn;
  const SDL_FRect dst{575.3f, 295.6f, 130, 130};
  double deg = 0.5;
  for (auto _ : state) {
    deg += 3.7;
    if (state.range(0) == 0 ||
        !turn.draw(t.sdl, tex, 130, 130, SDL_Rect{0, 0, 0, 0}, dst, deg, SDL_FLIP_NONE))
      SDL_RenderCopyExF(t.sdl, tex, nullptr, &dst, deg, nullptr, SDL_FLIP_NONE);
    SDL_RenderFlush(t.sdl);
  }
  SDL_DestroyTexture(tex);
  state.SetLabel(state.range(0) == 0 ? "SDL" : "ExactTurn");
}
BENCHMARK(BM_TurnPicture)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// A spot wiped as a cloth zigzags over it, a frame drawn over the last: its new holes laid into its own copy
// of its picture and that part sent up again (1), against the same spot and cloth with nothing wiped (0).
void BM_WipeSpotFrame(benchmark::State& state) {
  Target t;
  engine::Registry registry;
  engine::World w(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1, nullptr}, registry,
                  std::make_unique<engine::PersistentStore>(), nullptr);
  std::string err;
  const std::string reveal = state.range(0) ? R"(,"reveal":{"by":"Cloth"})" : "";
  if (!w.loadSceneJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Spot","scale":2,"sprite":{"image":"spot_soap")" +
                           reveal + R"(}},{"name":"Cloth"}]})",
                       err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  engine::GameObject& spot = *w.objects().find("Spot");
  engine::GameObject& cloth = *w.objects().find("Cloth");
  sdlfront::Renderer r(t.sdl, COOLFIX_CONTENT);
  w.frame(1.0f / 60.0f);
  t.draw(r, w);
  int f = 0;
  for (auto _ : state) {
    // Two seconds of a zigzag over it, then it starts again clean, untimed.
    if (spot.sprite->reveal && f % 120 == 119) {
      state.PauseTiming();
      spot.sprite->reveal->points.clear();
      t.draw(r, w);
      state.ResumeTiming();
    }
    ++f;
    w.hierarchy().setPosition(cloth, {std::sin(f * 0.21f) * 1.2f, std::sin(f * 0.037f) * 1.0f, 0});
    w.frame(1.0f / 60.0f);
    t.draw(r, w);
  }
  state.SetLabel(state.range(0) ? "wiped" : "plain");
}
BENCHMARK(BM_WipeSpotFrame)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
