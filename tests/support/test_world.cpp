/*
 * Drives a world from a test by setting its input state and running frames of 1/60 s. Each gesture
 * writes the pointer in screen coordinates or changes its up and down flags, then steps frames so
 * that the game meets the change.
 */
#include "support/test_world.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/persistent_store.h"

namespace testing_support {

int countLines(const std::vector<std::string>& lines, std::initializer_list<std::string_view> fragments) {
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

void TestWorld::pressAt(engine::Vec3 at) {
  auto& in = world->input();
  in.pointer = world->viewport().worldToScreen(at);
  in.pointerDown = in.pressed = true;
  frames(1);
}

void TestWorld::release() {
  auto& in = world->input();
  in.pointerDown = false;
  in.released = true;
  frames(1);
}

void TestWorld::moveTo(engine::Vec3 at, int n) {
  auto& in = world->input();
  engine::Vec2 from = in.pointer, to = world->viewport().worldToScreen(at);
  for (int i = 1; i <= n; ++i) {
    // Counting i from 1 to n skips the starting point and lands the last step on the target: n = 4
    // gives 0.25, 0.5, 0.75 and 1.
    float f = static_cast<float>(i) / static_cast<float>(n);
    in.pointer = {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
    frames(1);
  }
}

void TestWorld::tap(const engine::GameObject& o) {
  engine::Vec3 p = world->hierarchy().position(o);
  engine::Vec3 s = world->hierarchy().lossyScale(o);
  // The collider's offset is in local units, so it is scaled: an offset of 0.5 at scale 2 moves
  // the tap by 1. UI buttons are tapped at their plain position.
  if (o.collider && !o.uiButton) p.x += o.collider->offset.x * s.x, p.y += o.collider->offset.y * s.y;
  pressAt(p);
  release();
}

bool TestWorld::loadJson(const std::string& json, std::string* error) {
  std::string err;
  bool ok = world->loadSceneJson(json, err);
  if (error) *error = err;
  return ok;
}

}  // namespace testing_support
