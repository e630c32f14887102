// A window session's input, folded frame by frame and written as a script, replays headless to the same
// trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "platform/driver/driver.h"
#include "platform/input_folder.h"
#include "support/test_world.h"

namespace {

using platform::PendingInput;
using testing_support::TestWorld;

// Puts every pointer callback and the back key into the trace, with where the object is.
class Echo : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Echo)
  void onPointerDown() override { say("down"); }
  void onPointerDrag() override { say("drag"); }
  void onPointerUp() override { say("up"); }
  void update() override {
    if (world().input().backPressed) say("back");
  }
  void say(const char* what) {
    engine::Vec3 p = world().hierarchy().position(object());
    world().log().line(std::string(what) + " " + std::to_string(p.x));
  }
};

// Drags what it is pressed on, so replay must match pointer positions, not only events.
class Follow : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Follow)
  void onPointerDrag() override {
    engine::Vec3 p = world().viewport().screenToWorld(world().input().pointer);
    world().hierarchy().setPosition(object(), {p.x, p.y, 0});
  }
};

constexpr const char* SCENE = R"({"name":"T","objects":[{"name":"Main Camera","camera":{}},
  {"name":"Box","pos":[1,0.5,0],"collider":{"box":[1,1]},"scripts":["Echo","Follow"]}]})";

void types(engine::Registry& r) {
  r.add<Echo>();
  r.add<Follow>();
}

TEST(RecordReplayTest, RecordedSessionReplaysToTheSameTrace) {
  TestWorld live(types);
  ASSERT_TRUE(live.loadJson(SCENE));
  platform::InputFolder folder;
  std::vector<std::string> script;
  long idle = 0;
  auto frame = [&] {
    if (auto c = folder.applyOneFrame(*live)) {
      if (idle) script.push_back("frames " + std::to_string(idle)), idle = 0;
      script.push_back(*c);
    } else {
      ++idle;
    }
    live->frame(1.0f / 60.0f);
  };
  engine::Vec2 box = live->viewport().worldToScreen({1, 0.5f, 0});
  // Events as a window delivers them: several per frame, edges at new places, a back key mid-drag.
  frame();
  folder.push({PendingInput::Move, {100, 100}});
  folder.push({PendingInput::Down, box});
  frame(), frame(), frame();
  for (int i = 1; i <= 5; ++i) {
    folder.push({PendingInput::Move, {box.x - 20.0f * float(i), box.y + 7.0f * float(i)}});
    folder.push({PendingInput::Move, {box.x - 25.0f * float(i), box.y + 9.0f * float(i)}});
    frame();
  }
  folder.push({PendingInput::Back, {}});
  folder.push({PendingInput::Up, {box.x - 200, box.y}});
  for (int i = 0; i < 6; ++i) frame();
  folder.push({PendingInput::Down, {301.37f, 299.91f}});  // a press at a new, unround place
  folder.push({PendingInput::Up, {301.37f, 299.91f}});
  for (int i = 0; i < 4; ++i) frame();
  folder.push({PendingInput::Down, {300, 300}});
  folder.push({PendingInput::Up, {300, 300}});
  for (int i = 0; i < 4; ++i) frame();
  if (idle) script.push_back("frames " + std::to_string(idle));

  TestWorld replay(types);
  ASSERT_TRUE(replay.loadJson(SCENE));
  driver::RecordingSink sink(nullptr);
  driver::Driver driver(*replay, sink, nullptr);
  int line = 0;
  for (const auto& text : script) {
    std::string error, message;
    auto c = driver::parseLine(text, ++line, error);
    ASSERT_TRUE(c.has_value()) << text << ": " << error;
    ASSERT_EQ(driver.run(*c, message), driver::EXIT_DONE) << text << ": " << message;
  }
  EXPECT_EQ(live->clock().frame, replay->clock().frame);
  EXPECT_GE(live.sink.count({"drag"}), 5);
  EXPECT_EQ(live.sink.count({"back"}), 1);
  EXPECT_EQ(std::count(script.begin(), script.end(), "release"), 3);
  EXPECT_EQ(live.sink.lines, replay.sink.lines);
}

}  // namespace
