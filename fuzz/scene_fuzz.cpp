// Fuzzes the scene loader: any bytes as a scene file are parsed, built with the game's own scripts and run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json_file.h"
#include "engine/persistent_store.h"
#include "engine/scene_def.h"
#include "engine/world.h"
#include "game/game.h"

namespace {

class Nowhere : public engine::TraceSink {
 public:
  void line(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Registry registry = [] {
    engine::Registry r;
    game::registerTypes(r);
    return r;
  }();
  static Nowhere sink;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto doc = engine::parseJsonText(text, "<fuzz>", error);
  if (!doc || !engine::parseScene(*doc, "<fuzz>", error)) return 0;
  engine::WorldConfig cfg;
  cfg.contentDir = COOLFIX_CONTENT;
  engine::World w(cfg, registry, std::make_unique<engine::PersistentStore>(), &sink);
  w.scenes().loadTable();
  if (!w.loadSceneJson(text, error)) return 0;
  for (int i = 0; i < 30; ++i) w.frame(1.0f / 60.0f);
  return 0;
}
