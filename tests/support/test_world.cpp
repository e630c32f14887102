#include "support/test_world.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/persistent_store.h"

namespace testing_support {

int LinesSink::count(std::initializer_list<std::string_view> fragments) const {
  int n = 0;
  for (const auto& l : lines) {
    bool all = true;
    for (auto f : fragments) all = all && l.find(f) != std::string::npos;
    n += all;
  }
  return n;
}

TestWorld::TestWorld(std::function<void(engine::Registry&)> types, std::string contentDir) {
  if (types) types(registry);
  engine::WorldConfig cfg;
  cfg.contentDir = std::move(contentDir);
  world = std::make_unique<engine::World>(cfg, registry, std::make_unique<engine::PersistentStore>(), &sink);
}

void TestWorld::frames(int n) {
  for (int i = 0; i < n; ++i) world->frame(1.0f / 60.0f);
}

bool TestWorld::loadJson(const std::string& json, std::string* error) {
  std::string err;
  bool ok = world->loadSceneJson(json, err);
  if (error) *error = err;
  return ok;
}

}  // namespace testing_support
