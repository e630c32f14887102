// A world of the game's types driven as a finger drives it: pressed, moved and released at world points, a
// frame each. Fixtures of the drag and of the scenes that attach it derive from it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/wiring.h"
#include "support/test_world.h"

namespace testing_support {

class PointerWorld : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A new world in place: the world keeps a reference to its test world's registry.
  void fresh() {
    box.reset();
    box = std::make_unique<TestWorld>(
        [this](engine::Registry& r) {
          app::registerTypes(r);
          addTypes(r);
        },
        COOLFIX_CONTENT);
  }
  // Types of the test's own beside the game's.
  virtual void addTypes(engine::Registry&) {}
  // A scene of `objects` under a camera 3 units high.
  void loadObjects(const std::string& objects) {
    std::string err;
    ASSERT_TRUE(box->loadJson(
        R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},)" + objects + "]}", &err))
        << err;
  }
  engine::GameObject& obj(const std::string& name) { return *w().objects().findAny(name); }
  engine::Vec3 pos(const std::string& name) { return w().hierarchy().position(obj(name)); }
  void pointerAt(float x, float y) { w().input().pointer = w().viewport().worldToScreen({x, y, 0}); }
  void press(float x, float y) {
    pointerAt(x, y);
    w().input().pointerDown = w().input().pressed = true;
    box->frames(1);
  }
  void moveTo(float x, float y) {
    pointerAt(x, y);
    box->frames(1);
  }
  void release() {
    w().input().pointerDown = false;
    w().input().released = true;
    box->frames(1);
  }
  engine::World& w() { return **box; }
  std::unique_ptr<TestWorld> box;
};

}  // namespace testing_support
