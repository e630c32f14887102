// Scene changes: at the end of the frame, persistent objects kept, bad files logged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

using testing_support::logged;
using testing_support::probeLog;
using testing_support::registerProbes;
using testing_support::TestWorld;

// loadSceneNow switches at once, with no frame run before the log is checked, while load only
// leaves a request that the next frame carries out.
TEST(SceneLoadTest, LoadsAtEndOfFrameKeepingPersistentObjects) {
  probeLog().clear();
  TestWorld w(registerProbes);
  ASSERT_TRUE(w->scenes().loadTable());
  ASSERT_TRUE(w->loadSceneNow(0));
  EXPECT_TRUE(w.sink.has({"\"type\":\"scene\"", "\"index\":0", "Start"}));
  w->scenes().load(1);
  EXPECT_NE(w->objects().find("Box"), nullptr);  // not before the end of the frame
  w.frames(1);
  EXPECT_EQ(w->scenes().index(), 1);
  EXPECT_EQ(w->objects().find("Box"), nullptr);
  EXPECT_NE(w->objects().find("Keeper"), nullptr);
  EXPECT_NE(w->objects().find("Spot"), nullptr);
  w->scenes().load("Start");
  w.frames(1);
  EXPECT_EQ(w->scenes().name(), "Start");
}

TEST(SceneLoadTest, AParentGoesWithAllItsChildrenAndTheirsWhenDestroyedOrReplaced) {
  // Two levels of nesting with several siblings at each, so a removal that stops after the first
  // child or goes down only one level leaves a name behind.
  const std::string rack = R"({"name": "Rack", "objects": [
    {"name": "Rack", "children": [
      {"name": "A", "children": [{"name": "A1"}, {"name": "A2"}, {"name": "A3"}]},
      {"name": "B"}, {"name": "C"}, {"name": "D", "children": [{"name": "D1"}, {"name": "D2"}]}]}]})";
  const char* names[] = {"Rack", "A", "A1", "A2", "A3", "B", "C", "D", "D1", "D2"};
  // Each pass gets a new world: the first destroys the root by id and runs a frame, the second
  // replaces the whole scene with one that has none of these names.
  for (bool byLoad : {false, true}) {
    TestWorld w(registerProbes);
    ASSERT_TRUE(w.loadJson(rack));
    if (byLoad) {
      ASSERT_TRUE(w.loadJson(R"({"name": "Next", "objects": [{"name": "Other"}]})"));
    } else {
      w->destroy(w->objects().find("Rack")->id);
      w.frames(1);
    }
    // findAny also reaches deactivated objects, so ones merely switched off would fail here too.
    for (const char* n : names)
      EXPECT_EQ(w->objects().findAny(n), nullptr) << n << (byLoad ? " after a scene load" : "");
  }
}

TEST(SceneLoadTest, MissingOrBadSceneFileIsLoggedAndTheSceneStays) {
  struct Case {
    int index;
    std::vector<std::string_view> says;
  };
  // Index 2 is in the table without a file, 3 has a file with a bad second pos value in its first
  // object, and 9 is not in the table at all.
  for (const Case& k : {Case{2, {"content error", "scene 2 (Empty) has no scene file"}},
                        Case{3, {"content error", "broken.json", "/objects/0/pos/1", "expected"}},
                        Case{9, {"content error", "scene index 9 is not in the scene table"}}}) {
    TestWorld w(registerProbes);
    ASSERT_TRUE(w->scenes().loadTable());
    ASSERT_TRUE(w->loadSceneNow(0));
    w->scenes().load(k.index);
    w.frames(1);
    EXPECT_EQ(w->scenes().index(), 0);
    EXPECT_NE(w->objects().find("Box"), nullptr);
    int hits = 0;
    for (const auto& l : w.sink.lines) {
      // A line counts only if it is an error and holds each fragment, so one hit means the whole
      // message came in one line and was logged once.
      bool all = l.find("\"error\"") != std::string::npos;
      for (auto s : k.says) all = all && l.find(s) != std::string::npos;
      hits += all;
    }
    EXPECT_EQ(hits, 1) << "index " << k.index;
  }
}

TEST(SceneLoadTest, ASceneVisitedAgainIsBuiltFromItsFileAsItIsNow) {
  namespace fs = std::filesystem;
  const testing_support::TempDir content("coolfix-scenes");
  fs::create_directories(content / "scenes");
  // Each stream is a temporary that closes at the end of its statement, so the file is written out
  // before the world reads it.
  std::ofstream(content / "scenes" / "scenes.json")
      << R"({"scenes":[{"index":0,"name":"Hub","file":"hub.json"},{"index":1,"name":"Room","file":"room.json"}]})";
  std::ofstream(content / "scenes" / "hub.json") << R"({"name":"Hub","objects":[{"name":"Door"}]})";
  auto writeRoom = [&](const char* json) { std::ofstream(content / "scenes" / "room.json") << json; };
  writeRoom(R"({"name":"Room","objects":[{"name":"Lamp"}]})");

  TestWorld w(registerProbes, content.string());
  ASSERT_TRUE(w->scenes().loadTable());
  ASSERT_TRUE(w->loadSceneNow(0));
  // A failed load leaves the index as it was, so this returns false for it as long as the scene
  // asked for is not the current one.
  auto visit = [&](int index) {
    w->scenes().load(index);
    w.frames(1);
    return w->scenes().index() == index;
  };
  ASSERT_TRUE(visit(1));
  ASSERT_TRUE(visit(0));
  ASSERT_TRUE(visit(1));
  EXPECT_NE(w->objects().find("Lamp"), nullptr) << "a scene visited again is built as before";
  // Same length, new content: only the file's stamp tells.
  writeRoom(R"({"name":"Room","objects":[{"name":"Lump"}]})");
  // Access time is now, modification time five seconds ahead, so the stamp differs even where file
  // times are coarse and both writes fall in the same tick.
  struct timespec later[2] = {{0, UTIME_NOW}, {::time(nullptr) + 5, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (content / "scenes" / "room.json").c_str(), later, 0), 0);
  ASSERT_TRUE(visit(0));
  ASSERT_TRUE(visit(1));
  EXPECT_EQ(w->objects().find("Lamp"), nullptr);
  EXPECT_NE(w->objects().find("Lump"), nullptr);
  writeRoom(R"({"name":"Room","objects":[{"name":"Lamp","pos":[0,"up"]}]})");
  // Goes back to the hub first, so that a failed load of the room leaves index 0 and not 1.
  ASSERT_TRUE(visit(0));
  EXPECT_FALSE(visit(1)) << "a file broken since its last visit is an error when it is reached";
  EXPECT_EQ(w.sink.count({"content error", "room.json", "/objects/0/pos/1"}), 1);
}

}  // namespace
