/*
 * Checks that analytics events logged by the game are traced at once and reach the database when
 * the world's frame ends, under the client's session. Each test builds a world on a temporary
 * database, creates the client before logging anything, runs one frame, and reads the rows back
 * through a separate connection.
 */
#include "analytics/queued_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "analytics/analytics.h"
#include "support/temp_dir.h"
#include "support/test_world.h"
#include "support/threads.h"

namespace {

// A world on a real database, as the front ends start one.
struct DatabaseWorld {
  DatabaseWorld() {
    engine::WorldConfig cfg;
    cfg.contentDir = COOLFIX_TEST_CONTENT;
    world = std::make_unique<engine::World>(
        cfg, registry, std::make_unique<engine::PersistentStore>(dir / "coolfix.db"), &sink);
  }
  // Connects anew on each call, apart from the world's own store, and returns the first column of
  // each row.
  std::vector<std::string> rows(const char* sql) {
    auto db = engine::Database::connect(dir / "coolfix.db", {});
    auto s = db->prepare(sql);
    std::vector<std::string> out;
    while (s.step()) out.push_back(s.text(0));
    return out;
  }
  // Members are destroyed in reverse order, so the world goes first, while the sink and registry
  // it was given and the folder holding its database still exist.
  testing_support::TempDir dir{"coolfix-client"};
  engine::Registry registry;
  testing_support::LinesSink sink;
  std::unique_ptr<engine::World> world;
};

TEST(QueuedClientTest, GameEventsReachTheTraceAtOnceAndTheQueueAtTheFramesEnd) {
  DatabaseWorld dw;
  analytics::QueuedClient client(*dw.world);
  game::Analytics::LogGamePlay(*dw.world, "ExteriorCleaning");
  game::Analytics::LogLevelStart(*dw.world, "");
  EXPECT_TRUE(dw.sink.has({"\"type\":\"analytics\"", "\"name\":\"VYR >> _ExteriorCleaning_1\""}));
  EXPECT_TRUE(dw.sink.has({"\"type\":\"analytics\"", "\"name\":\"Level_Start_\""}));
  // Before the frame ends, another connection sees no events, though both are already in the
  // trace.
  EXPECT_TRUE(dw.rows("SELECT name FROM events").empty());
  dw.world->frame(1.0f / 60);
  EXPECT_EQ(dw.rows("SELECT name FROM events ORDER BY id"),
            (std::vector<std::string>{"VYR >> _ExteriorCleaning_1", "Level_Start_"}));
  EXPECT_EQ(dw.rows("SELECT DISTINCT session FROM events"), (std::vector<std::string>{client.session()}));
}

TEST(QueuedClientTest, AnEventFromAnotherThreadWhileTheMainThreadWaitsIsTracedThereAndQueued) {
  SKIP_WITHOUT_THREADS();
  DatabaseWorld dw;
  analytics::QueuedClient client(*dw.world);
  // The main thread waits for it, as it waits for the ad network at the frame boundary.
  std::thread adNetwork(
      [&] { dw.world->device().analytics()->logEvent("unity_advertisement_initialized_done"); });
  adNetwork.join();
  // No frame has run yet, so the trace line must have been written during logEvent on the other
  // thread.
  EXPECT_EQ(dw.sink.count({"\"type\":\"analytics\"", "unity_advertisement_initialized_done"}), 1);
  dw.world->frame(1.0f / 60);
  // The frame moves the event into the queue without tracing it a second time.
  EXPECT_EQ(dw.sink.count({"\"type\":\"analytics\"", "unity_advertisement_initialized_done"}), 1);
  EXPECT_EQ(dw.rows("SELECT name FROM events"),
            (std::vector<std::string>{"unity_advertisement_initialized_done"}));
}

TEST(QueuedClientTest, ScenesEnteredAreRecordedForTheFunnel) {
  DatabaseWorld dw;
  analytics::QueuedClient client(*dw.world);
  std::string err;
  ASSERT_TRUE(dw.world->loadSceneJson(R"({"name":"Probe","objects":[]})", err)) << err;
  dw.world->frame(1.0f / 60);
  EXPECT_EQ(dw.rows("SELECT name FROM scenes"), (std::vector<std::string>{"Probe"}));
  EXPECT_EQ(dw.rows("SELECT session FROM scenes"), (std::vector<std::string>{client.session()}));
}

}  // namespace
