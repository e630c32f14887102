// Reading a scene file into its definition: what every scene change and every scout's scene costs before
// building.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/read_file.h"
#include "engine/scene_def.h"

namespace {

// The largest scenes and the one shown most often.
const char* const FILES[] = {"emptying1.json", "repair.json", "main_menu.json", "loading.json"};

void BM_ParseSceneFile(benchmark::State& state) {
  const std::string file = std::string(COOLFIX_CONTENT) + "/scenes/" + FILES[state.range(0)];
  std::string error;
  auto text = engine::readFile(file, 4u << 20, error);
  if (!text) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    auto def = engine::parseSceneText(*text, file, error);
    if (!def) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(def);
  }
  state.SetLabel(FILES[state.range(0)]);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}
BENCHMARK(BM_ParseSceneFile)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
