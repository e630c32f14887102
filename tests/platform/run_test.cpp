// A run started as the front ends start one, on the data dir an older version left behind.
#include "platform/run.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/wiring.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

// Lays a prefs.json and an events.jsonl in the data dir, starts a run there twice, then reads the
// database and the renamed files directly, so a second import or a lost line would show.
TEST(RunStartTest, AnOlderVersionsSavesAndEventsAreTakenOverOnceAndKept) {
  const testing_support::TempDir data("coolfix-run");
  const std::string prefs = R"({"version":1,"ints":{"Level2Lock":1,"Level3Lock":1},"strings":{}})";
  const std::string events =
      "{\"name\":\"Level_Start_MainMEnu\",\"time\":1712345678.5,\"session\":\"old\"}\n"
      "{\"name\":\"VYR >> _ExteriorCleaning_1\",\"time\":1712345690.0,\"session\":\"old\"}\n";
  // Each temporary stream is closed at the end of its statement, so both files are complete on
  // disk before the run starts.
  std::ofstream(data / "prefs.json") << prefs;
  std::ofstream(data / "events.jsonl") << events;

  platform::Options o;
  o.contentDir = COOLFIX_CONTENT;
  o.collector = "";
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "first start" : "second start");
    // Declared before the run, the sink is destroyed after it; both go at the end of each pass, so
    // the second start finds the first run ended.
    testing_support::LinesSink sink;
    auto run = platform::startRun(app::game(), o, data.string(), &sink, nullptr);
    ASSERT_TRUE(run);
    // Both fridges the player had unlocked are still open.
    run->world->scenes().load(1);
    run->world->frame(1.0f / 60);
    EXPECT_EQ(run->world->scenes().name(), "Selection");
    EXPECT_EQ(run->world->device().getInt("Level2Lock"), 1);
    EXPECT_EQ(run->world->device().getInt("Level3Lock"), 1);
    // One import message on the first start, none on the second: 1, then 0.
    EXPECT_EQ(sink.count({"\"type\":\"log\"", "prefs.json imported into"}), start == 0 ? 1 : 0);
    EXPECT_EQ(sink.count({"\"type\":\"log\"", "queued 2 events"}), start == 0 ? 1 : 0);
  }
  auto db = engine::Database::connect(data / "coolfix.db", {});
  // The session filter leaves out events of other sessions, and a second import would show here as
  // four names instead of two.
  auto s = db->prepare("SELECT name FROM events WHERE session = 'old' ORDER BY id");
  std::vector<std::string> names;
  while (s.step()) names.push_back(s.text(0));
  EXPECT_EQ(names, (std::vector<std::string>{"Level_Start_MainMEnu", "VYR >> _ExteriorCleaning_1"}));
  std::ifstream keptPrefs(data / "prefs.json.imported"), keptEvents(data / "events.jsonl.imported");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keptPrefs), {}), prefs);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keptEvents), {}), events);
}

// The data folder deleted under a running game: the run cannot end as done, and the next start finds the
// game where it was.
TEST(RunStartTest, ADataFolderDeletedMidRunIsWrittenAgainAndTheRunFails) {
  const testing_support::TempDir root("coolfix-run");
  // A folder inside the temporary one, so that deleting it leaves its parent in place.
  const std::filesystem::path data = root / "data";
  platform::Options o;
  o.contentDir = COOLFIX_CONTENT;
  o.collector = "";
  {
    testing_support::LinesSink sink;
    auto run = platform::startRun(app::game(), o, data.string(), &sink, nullptr);
    ASSERT_TRUE(run);
    // Set before the folder goes, this value must be written again along with the one set after.
    run->world->device().setInt("Level2Lock", 1);
    run->world->frame(1.0f / 60);
    std::filesystem::remove_all(data);
    run->world->device().setInt("Level3Lock", 1);
    for (int frame = 0; frame < 3; ++frame) run->world->frame(1.0f / 60);
    std::string why;
    EXPECT_FALSE(run->finish(why));
    EXPECT_NE(why.find("could not be saved"), std::string::npos) << why;
    // Three frames follow the deletion, yet the failure is logged once, not per frame.
    EXPECT_EQ(sink.count({"\"type\":\"log\"", "while the game runs"}), 1);
  }
  // Opened after the block has destroyed the run, so the values come from disk.
  engine::PersistentStore again(data / "coolfix.db");
  EXPECT_EQ(again.getInt("Level2Lock"), 1);
  EXPECT_EQ(again.getInt("Level3Lock"), 1);
}

}  // namespace
