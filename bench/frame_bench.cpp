// Frame cost of the runtime: tweening objects, contact pairs, lookups; and allocations per steady frame.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_handler.h"
#include "ads/network_config.h"
#include "ads/simulated_ads.h"
#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/easing.h"
#include "engine/persistent_store.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "platform/driver/driver.h"

// Our operator new is malloc, so free is its match; GCC cannot see through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every heap allocation in the process is counted, so a steady frame can show it makes none.
static std::atomic<long> g_allocs{0};
void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

struct Bench {
  engine::Registry registry;
  engine::World world;
  Bench()
      : world(engine::WorldConfig{COOLFIX_TEST_CONTENT, 1280, 720, 1, nullptr}, registry,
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
    b.world.tweens().add(o, d);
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
    spot.collider =
        engine::Collider{engine::ShapeType::Circle, {1, 1}, 0.2f, {}, true, true, engine::BodyType::Static};
    b.world.addCollider(spot);
    engine::GameObject& tip = b.world.create("tip" + std::to_string(i));
    tip.localPos = {x, y, 0};
    tip.collider =
        engine::Collider{engine::ShapeType::Circle, {1, 1}, 0.1f, {}, true, true, engine::BodyType::Dynamic};
    b.world.addCollider(tip);
    engine::TweenDef d;
    d.kind = engine::TweenKind::Move;
    d.to = {x + 0.6f, y, 0};
    d.time = 0.3f;
    d.loop = engine::Loop::PingPong;
    b.world.tweens().add(tip, d);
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
  for (auto _ : state) benchmark::DoNotOptimize(b.world.objects().find(names[k++ & 63]));
  state.counters["allocs/lookup"] =
      benchmark::Counter(double(g_allocs.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindByName)->Arg(10)->Arg(1000)->Arg(100000);

// A game scene, idle after its opening: what a steady frame of the real game costs headless.
void BM_GameSceneFrame(benchmark::State& state) {
  engine::Registry registry;
  app::registerTypes(registry);
  engine::World w(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1, nullptr}, registry,
                  std::make_unique<engine::PersistentStore>(), nullptr);
  game::GameManager::Instance(w).Fridge1 = true;
  if (!w.scenes().loadTable() || !w.loadSceneNow(int(state.range(0)))) {
    state.SkipWithError("scene not available");
    return;
  }
  for (int i = 0; i < 600; ++i) w.frame(1.0f / 60.0f);  // past the opening tweens and delayed steps
  long before = g_allocs.load();
  for (auto _ : state) w.frame(1.0f / 60.0f);
  allocsPerFrame(state, before);
  int objects = 0;
  w.objects().forEach([&](engine::GameObject&) { ++objects; });
  state.counters["objects"] = objects;
  state.SetLabel(w.scenes().name());
}
BENCHMARK(BM_GameSceneFrame)
    ->Arg(3)
    ->Arg(4)
    ->Arg(7)
    ->Arg(8)
    ->Arg(11)
    ->Arg(12)
    ->Arg(13)
    ->Arg(14)
    ->Unit(benchmark::kMicrosecond);

// Mid-task: a scene played by driver commands up to a point, then the pointer held and swept each frame.
void sceneWhileDragging(benchmark::State& state, int scene, std::vector<std::string> commands,
                        const char* held) {
  engine::Registry registry;
  app::registerTypes(registry);
  engine::World w(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1, nullptr}, registry,
                  std::make_unique<engine::PersistentStore>(), nullptr);
  game::GameManager::Instance(w).Fridge1 = true;
  if (!w.scenes().loadTable() || !w.loadSceneNow(scene)) return state.SkipWithError("scene not available");
  driver::RecordingSink sink(nullptr);
  driver::Driver d(w, sink, nullptr);
  commands.push_back(std::string("press ") + held);
  int line = 0;
  for (const auto& text : commands) {
    std::string error, message;
    auto c = driver::parseLine(text, ++line, error);
    if (!c || d.run(*c, message) != driver::EXIT_DONE)
      return state.SkipWithError((text + ": " + message).c_str());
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
  w.objects().forEach([&](engine::GameObject&) { ++objects; });
  state.counters["objects"] = objects;
}

// The 29-item emptying with the fridge open and an item held under the finger.
void BM_EmptyingItemHeld(benchmark::State& state) {
  sceneWhileDragging(state, 4, {"frames 1", "tap Fridge", "wait 2.6"}, "item1");
}
BENCHMARK(BM_EmptyingItemHeld)->Unit(benchmark::kMicrosecond);

// The exterior cleaning with every overlay showing and the soap bottle held over the fridge.
void BM_ExteriorCleaningToolHeld(benchmark::State& state) {
  sceneWhileDragging(state, 7, {"wait 3", "tap Btn1", "wait 1.1"}, "Liquid");
}
BENCHMARK(BM_ExteriorCleaningToolHeld)->Unit(benchmark::kMicrosecond);

// A collector that takes the connection and the request and never answers: an upload stays in flight.
class HangingCollector {
 public:
  HangingCollector() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 8);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/batch";
    thread_ = std::thread([this] { serve(); });
  }
  ~HangingCollector() {
    stop_ = true;
    thread_.join();
    for (int fd : clients_) ::close(fd);
    ::close(listener_);
  }
  std::string url;
  std::atomic<int> requests{0};

 private:
  void serve() {
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) clients_.push_back(::accept(listener_, nullptr, nullptr));
      for (size_t i = 1; i < fds.size(); ++i) {
        char buf[4096];
        if ((fds[i].revents & POLLIN) && ::read(fds[i].fd, buf, sizeof buf) > 0) ++requests;
      }
    }
  }
  int listener_;
  std::vector<int> clients_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The main menu on a real database, sending range(0) analytics events a frame, with (range(1) = 1) or
// without an upload hanging in flight: the frame must cost the same either way.
void BM_MenuFrameWithAnalytics(benchmark::State& state) {
  const int events = int(state.range(0));
  const bool uploading = state.range(1) != 0;
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "coolfix-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return state.SkipWithError("no temp folder");
  const fs::path dir = pattern;
  {
    HangingCollector collector;
    engine::Registry registry;
    app::registerTypes(registry);
    engine::World w(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1, nullptr}, registry,
                    std::make_unique<engine::PersistentStore>(dir / "coolfix.db"), nullptr);
    platform::Options options;
    options.collector = uploading ? collector.url : std::string();
    auto session = app::startSession(w, dir, options);
    if (!w.scenes().loadTable() || !w.loadSceneNow(14)) return state.SkipWithError("scene not available");
    for (int i = 0; i < 600; ++i) w.frame(1.0f / 60.0f);
    if (uploading) {
      w.device().analytics()->logEvent("Level_Start_MainMEnu");
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (collector.requests == 0 && std::chrono::steady_clock::now() < deadline) w.frame(1.0f / 60.0f);
      if (collector.requests == 0) return state.SkipWithError("the upload never started");
    }
    long before = g_allocs.load();
    for (auto _ : state) {
      for (int i = 0; i < events; ++i) w.device().analytics()->logEvent("Admob_iAd_LoadRequest_H_Ecpm");
      w.frame(1.0f / 60.0f);
    }
    allocsPerFrame(state, before);
    state.counters["uploads in flight"] = uploading ? collector.requests.load() : 0;
    session.reset();
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_MenuFrameWithAnalytics)
    ->ArgNames({"events", "uploading"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// The loading screen held with its bar part-filled, after the splash and the main menu: with the simulated
// networks, the small banner and the medium rectangle are up and an interstitial is loading; without them,
// the same scenes with no ad client at all. The difference is what the ad manager and its networks cost a
// frame.
void loadingScreen(benchmark::State& state, bool withAds) {
  engine::Registry registry;
  app::registerTypes(registry);
  engine::World w(engine::WorldConfig{COOLFIX_CONTENT, 1280, 720, 1, nullptr}, registry,
                  std::make_unique<engine::PersistentStore>(), nullptr);
  std::unique_ptr<game::SimulatedAds> ads;
  if (withAds) {
    ads = std::make_unique<game::SimulatedAds>(w, "fill");
    game::NetworkConfig& cfg = game::NetworkConfig::of(w);
    cfg.consent = game::ConsentOutcome::NotRequired;
    cfg.row(game::AdFormat::AppOpen, game::AdTier::High).outcome = game::Outcome::NoFill;
    cfg.row(game::AdFormat::Interstitial, game::AdTier::High).latency = 1e9;  // loading for good
    cfg.bannerRefresh = 0;  // a steady frame: no refresh falls due while it is measured
  }
  if (!w.scenes().loadTable() || !w.loadSceneNow(0)) return state.SkipWithError("scene not available");
  for (int i = 0; i < 8 * 60; ++i) w.frame(1.0f / 60.0f);  // the splash, then a second of the menu: banner up
  game::GameManager::Instance(w).SelectionJ = 1;
  w.scenes().load(2);
  for (int i = 0; i < 60; ++i) w.frame(1.0f / 60.0f);
  if (engine::GameObject* bar = w.objects().find("FillBar")) w.tweens().stopAll(bar->id);
  if (withAds && !(w.objects().find("Banner:coolfix-mrec-m") && w.objects().find("Banner:coolfix-banner1-m")))
    return state.SkipWithError("the banner and the medium rectangle are not up");
  if (withAds && game::AdHandler::statuses(w).iAdStatus != game::AdsLoadingStatus::Loading)
    return state.SkipWithError("no interstitial is loading");
  for (int i = 0; i < 10; ++i) w.frame(1.0f / 60.0f);
  long before = g_allocs.load();
  for (auto _ : state) w.frame(1.0f / 60.0f);
  allocsPerFrame(state, before);
  state.SetLabel(withAds ? "ads filling" : "no ad client");
}

void BM_LoadingScreenFrameWithAds(benchmark::State& state) {
  loadingScreen(state, true);
}
BENCHMARK(BM_LoadingScreenFrameWithAds)->Unit(benchmark::kMicrosecond);
void BM_LoadingScreenFrameWithoutAds(benchmark::State& state) {
  loadingScreen(state, false);
}
BENCHMARK(BM_LoadingScreenFrameWithoutAds)->Unit(benchmark::kMicrosecond);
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
