// Fuzzes the scene loader: any bytes as a scene file are parsed, built with the game's own scripts and run.
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "app/wiring.h"
#include "engine/persistent_store.h"
#include "engine/scene_def.h"
#include "engine/world.h"

namespace {

class Nowhere : public engine::TraceSink {
 public:
  void line(std::string_view) override {}
};

}  // namespace

// Coverage does not grow with depth once a loop's counters saturate; a feature per power of two of nesting
// keeps deeper inputs in the corpus, so the doubling below can build on them.
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t g_depthSeen[32];

void noteDepth(const uint8_t* data, size_t size) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  int bucket = 0;
  while (deepest > 1 && bucket < 31) deepest >>= 1, ++bucket;
  g_depthSeen[bucket] = 1;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Byte mutations seldom grow a scene's tree; half the time, nest an object inside a copy of itself, so depth
// doubles in a few steps and faults that need deep scenes are reached.
// A value of the size words (a scale, the camera's zoom or half height) set to one far out of range on an
// object: byte mutations seldom turn "1" into "30" at the one key that makes a picture many screens large.
bool mutateSize(nlohmann::json& doc, std::mt19937& rng) {
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() || doc["objects"].empty())
    return false;
  nlohmann::json& o = doc["objects"][rng() % doc["objects"].size()];
  if (!o.is_object()) return false;
  static const double far[] = {30, 0.1, 3e9, 40000, -30, 1e-6};
  const double v = far[rng() % std::size(far)];
  switch (rng() % 4) {
    case 0:
      o["scale"] = v;
      break;
    case 1:
      o["scale"] = nlohmann::json::array({v, 1, 1});
      break;
    case 2:
      o["camera"]["zoom"] = v;
      break;
    default:
      o["camera"]["halfHeight"] = v;
      break;
  }
  return true;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::mt19937 rng(seed);
  if (rng() % 4 == 0) {
    auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!doc.is_discarded() && mutateSize(doc, rng)) {
      const std::string out = doc.dump();
      if (out.size() <= maxSize) {
        std::memcpy(data, out.data(), out.size());
        return out.size();
      }
    }
  }
  if (rng() % 2 == 0) {
    auto doc = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!doc.is_discarded() && doc.is_object() && doc.contains("objects") && doc["objects"].is_array() &&
        !doc["objects"].empty()) {
      nlohmann::json* node = &doc["objects"][rng() % doc["objects"].size()];
      while (node->is_object() && node->contains("children") && (*node)["children"].is_array() &&
             !(*node)["children"].empty() && rng() % 2)
        node = &(*node)["children"][rng() % (*node)["children"].size()];
      if (node->is_object()) {
        nlohmann::json copy = *node;
        (*node)["children"] = nlohmann::json::array({copy});
        const std::string out = doc.dump();
        if (out.size() <= maxSize) {
          std::memcpy(data, out.data(), out.size());
          return out.size();
        }
      }
    }
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

namespace {

void runOne(const uint8_t* data, size_t size) {
  static engine::Registry registry = [] {
    engine::Registry r;
    app::registerTypes(r);
    return r;
  }();
  static Nowhere sink;
  noteDepth(data, size);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto def = engine::parseSceneText(text, "<fuzz>", error);
  if (!def) return;
  // What a scene file may set is what the renderer can draw: a picture is never many screens large because a
  // file said so (this target draws nothing, so the bound is checked here).
  for (const engine::ObjectDef& o : def->objects) {
    const float most = engine::MAX_SCALE;
    if (std::fabs(o.scale.x) > most || std::fabs(o.scale.y) > most || std::fabs(o.scale.z) > most)
      __builtin_trap();
    if (o.camera && (o.camera->zoom > engine::MAX_ZOOM ||
                     o.camera->halfHeight / o.camera->zoom < engine::MIN_HALF_HEIGHT))
      __builtin_trap();
  }
  engine::WorldConfig cfg;
  cfg.contentDir = COOLFIX_CONTENT;
  engine::World w(cfg, registry, std::make_unique<engine::PersistentStore>(), &sink);
  w.scenes().loadTable();
  if (!w.loadSceneJson(text, error)) return;
  for (int i = 0; i < 30; ++i) w.frame(1.0f / 60.0f);
}

}  // namespace

// Each input runs on a thread with a small stack: unbounded recursion shows up at a depth a fuzzer reaches,
// far above anything a real scene needs, instead of only at the main thread's megabytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  struct Job {
    const uint8_t* data;
    size_t size;
  } job{data, size};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256u << 10);
  pthread_t thread;
  pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        runOne(j->data, j->size);
        return nullptr;
      },
      &job);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  return 0;
}
