// Frame cost of the runtime: tweening objects, contact pairs, lookups; and allocations per steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/easing.h"
#include "engine/persistent_store.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "game/game.h"
#include "game/game_state.h"
#include "platform/headless/driver.h"

// Our operator new is malloc, so free is its match; GCC cannot see through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every heap allocation in the process is counted, so a steady frame can show it makes none.
static std::atomic<long> g_allocs{0};
void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Bench {
  engine::Registry registry;
  engine::World world;
  Bench()
      : world(engine::WorldConfig{COOLFIX_TEST_CONTENT, 1280, 720, 1}, registry,
              std::make_unique<engine::PersistentStore>(), nullptr) {}
};

void allocsPerFrame(benchmark::State& state, long before) {
  state.counters["allocs/frame"] =
      benchmark::Counter(double(g_allocs.load() - before), benchmark::Counter::kAvgIterations);
}

// The floor: a bare loop easing 100 values.
void BM_BareLoop100Tweens(benchmark::State& state) {
  std::vector<float> t(100, 0), x(100, 0);
  for (auto _ : state) {
    for (size_t i = 0; i < t.size(); ++i) {
      t[i] = std::fmod(t[i] + 1.0f / 60.0f, 1.0f);
      x[i] = engine::ease(engine::Ease::EaseOutSine, t[i]) * 3.0f;
    }
    benchmark::DoNotOptimize(x.data());
  }
}
BENCHMARK(BM_BareLoop100Tweens);

void BM_FrameWithTweens(benchmark::State& state) {
  Bench b;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject& o = b.world.create("obj" + std::to_string(i));
    o.sprite = engine::Sprite{};
    engine::TweenDef d;
    d.kind = engine::TweenKind::Move;
    d.to = {float(i % 10), 2, 0};
    d.time = 0.5f + float(i % 7) * 0.1f;
    d.ease = engine::Ease::EaseOutSine;
    d.loop = engine::Loop::PingPong;
    b.world.tween(o, d);
  }
  for (int i = 0; i < 10; ++i) b.world.frame(1.0f / 60.0f);  // warm-up
  long before = g_allocs.load();
  for (auto _ : state) b.world.frame(1.0f / 60.0f);
  allocsPerFrame(state, before);
  state.counters["objects"] = n;
}
BENCHMARK(BM_FrameWithTweens)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Tips sweeping over spots: every frame some contacts begin and some end.
void BM_FrameWithContactPairs(benchmark::State& state) {
  Bench b;
  const int n = int(state.range(0));
  std::vector<engine::ObjectId> tips;
  for (int i = 0; i < n; ++i) {
    float x = float(i % 20) * 0.5f - 5, y = float(i / 20) * 0.5f - 2.5f;
    engine::GameObject& spot = b.world.create("spot" + std::to_string(i));
    spot.localPos = {x, y, 0};
    spot.collider = engine::Collider{engine::ShapeType::Circle, {1, 1}, 0.2f, {}, true, true, engine::BodyType::Static};
    b.world.physics().addCollider(b.world, spot);
    engine::GameObject& tip = b.world.create("tip" + std::to_string(i));
    tip.localPos = {x, y, 0};
    tip.collider = engine::Collider{engine::ShapeType::Circle, {1, 1}, 0.1f, {}, true, true, engine::BodyType::Dynamic};
    b.world.physics().addCollider(b.world, tip);
    engine::TweenDef d;
    d.kind = engine::TweenKind::Move;
    d.to = {x + 0.6f, y, 0};
    d.time = 0.3f;
    d.loop = engine::Loop::PingPong;
    b.world.tween(tip, d);
  }
  for (int i = 0; i < 10; ++i) b.world.frame(1.0f / 60.0f);
  long before = g_allocs.load();
  for (auto _ : state) b.world.frame(1.0f / 60.0f);
  allocsPerFrame(state, before);
}
BENCHMARK(BM_FrameWithContactPairs)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
  Bench b;
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) b.world.create("item" + std::to_string(i));
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) names.push_back("item" + std::to_string((i * 7919) % n));
  size_t k = 0;
  long before = g_allocs.load();
  for (auto _ : state) benchmark::DoNotOptimize(b.world.find(names[k++ & 63]));
  state.counters["allocs/lookup"] =
      benchmark::Counter(double(g_allocs.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindByName)->Arg(10)->Arg(1000)->Arg(100000);

// A game scene, idle after its opening: what a steady frame of the real game costs headless.
void BM_GameSceneFrame(benchmark::State& state) {
  engine::Registry registry;
  game::registerTypes(registry);
  engine::World w(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1}, registry,
                  std::make_unique<engine::PersistentStore>(), nullptr);
  game::GameManager::Instance(w).Fridge1 = true;
  if (!w.loadSceneTable() || !w.loadSceneNow(int(state.range(0)))) {
    state.SkipWithError("scene not available");
    return;
  }
  for (int i = 0; i < 600; ++i) w.frame(1.0f / 60.0f);  // past the opening tweens and delayed steps
  long before = g_allocs.load();
  for (auto _ : state) w.frame(1.0f / 60.0f);
  allocsPerFrame(state, before);
  int objects = 0;
  w.forEachObject([&](engine::GameObject&) { ++objects; });
  state.counters["objects"] = objects;
  state.SetLabel(w.sceneName());
}
BENCHMARK(BM_GameSceneFrame)->Arg(3)->Arg(4)->Arg(7)->Arg(8)->Arg(11)->Arg(12)->Arg(13)->Arg(14)->Unit(benchmark::kMicrosecond);

// Mid-task: a scene played by driver commands up to a point, then the pointer held and swept each frame.
void sceneWhileDragging(benchmark::State& state, int scene, std::vector<std::string> commands, const char* held) {
  engine::Registry registry;
  game::registerTypes(registry);
  engine::World w(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1}, registry,
                  std::make_unique<engine::PersistentStore>(), nullptr);
  game::GameManager::Instance(w).Fridge1 = true;
  if (!w.loadSceneTable() || !w.loadSceneNow(scene)) return state.SkipWithError("scene not available");
  headless::RecordingSink sink(nullptr);
  headless::Driver d(w, sink, nullptr);
  commands.push_back(std::string("press ") + held);
  int line = 0;
  for (const auto& text : commands) {
    std::string error, message;
    auto c = headless::parseLine(text, ++line, error);
    if (!c || d.run(*c, message) != headless::EXIT_DONE) return state.SkipWithError((text + ": " + message).c_str());
  }
  engine::Vec2 at = w.input().pointer;
  for (int i = 0; i < 10; ++i) w.frame(1.0f / 60.0f);
  long before = g_allocs.load();
  int k = 0;
  for (auto _ : state) {
    w.input().pointer = {at.x + float(k % 40), at.y + float(k % 25)};  // a finger that keeps moving
    ++k;
    w.frame(1.0f / 60.0f);
  }
  allocsPerFrame(state, before);
  int objects = 0;
  w.forEachObject([&](engine::GameObject&) { ++objects; });
  state.counters["objects"] = objects;
}

// The 29-item emptying with the fridge open and an item held under the finger.
void BM_EmptyingItemHeld(benchmark::State& state) { sceneWhileDragging(state, 4, {"frames 1", "tap Fridge", "wait 2.6"}, "item1"); }
BENCHMARK(BM_EmptyingItemHeld)->Unit(benchmark::kMicrosecond);

// The exterior cleaning with every overlay showing and the soap bottle held over the fridge.
void BM_ExteriorCleaningToolHeld(benchmark::State& state) {
  sceneWhileDragging(state, 7, {"wait 3", "tap Btn1", "wait 1.1"}, "Liquid");
}
BENCHMARK(BM_ExteriorCleaningToolHeld)->Unit(benchmark::kMicrosecond);

// The repair with the lamp close-up open and the new bulb held short of its socket.
void BM_RepairPartHeld(benchmark::State& state) {
  sceneWhileDragging(state, 11, {"frames 1", "tap Panel", "wait 1.05", "tap Pmirror", "wait 2.05"}, "b2");
}
BENCHMARK(BM_RepairPartHeld)->Unit(benchmark::kMicrosecond);

// The decoration with the first sticker held on the fridge, so every frame finds it in the fridge area.
void BM_DecorationStickerHeld(benchmark::State& state) {
  sceneWhileDragging(state, 12, {"wait 1.05", "tap btn1", "wait 2.6"}, "S1");
}
BENCHMARK(BM_DecorationStickerHeld)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
