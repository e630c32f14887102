// A world for unit tests: fixed 1/60 s frames, an in-memory store and every trace line kept.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/registry.h"
#include "engine/world.h"

namespace testing_support {

// Trace lines that contain every one of the fragments.
int countLines(const std::vector<std::string>& lines, std::initializer_list<std::string_view> fragments);

class LinesSink : public engine::TraceSink {
 public:
  void line(std::string_view json) override { lines.emplace_back(json); }
  // Lines containing every one of the fragments.
  int count(std::initializer_list<std::string_view> fragments) const { return countLines(lines, fragments); }
  bool has(std::initializer_list<std::string_view> fragments) const { return count(fragments) > 0; }
  std::vector<std::string> lines;
};

class TestWorld {
 public:
  // `types` adds the test's own behaviour types before the world exists.
  explicit TestWorld(std::function<void(engine::Registry&)> types = {},
                     std::string contentDir = COOLFIX_TEST_CONTENT);
  engine::World& operator*() { return *world; }
  engine::World* operator->() { return world.get(); }
  void frames(int n = 1);
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // A finger: down at a world point for one frame, up for one frame, or moving over `frames` frames.
  void pressAt(engine::Vec3 world);
  void release();
  void moveTo(engine::Vec3 world, int frames);
  // Press and release at the centre of the object's collider (or UI rect), where a finger would land.
  void tap(const engine::GameObject& o);
  // Builds a scene from JSON text (the scene-file format) in place of the current one.
  bool loadJson(const std::string& json, std::string* error = nullptr);

  engine::Registry registry;
  LinesSink sink;
  std::unique_ptr<engine::World> world;
};

}  // namespace testing_support
