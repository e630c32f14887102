/*
 * Loads game::Config through a TestWorld, first from the shipped content and then from a table of
 * missing, broken, partial and good files. Each table case gets a temp folder of its own with a
 * config/game.json, and the world's sink tells how many error lines the load left.
 */
#include "common/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TestWorld;

TEST(Config, TheShippedFileNamesTheGameAndTheStore) {
  TestWorld t({}, COOLFIX_CONTENT);
  game::Config c = game::Config::load(*t);
  EXPECT_EQ(c.packageId, "com.coolfix.fridgerepair");
  EXPECT_EQ(c.storeBase, "https://play.google.com");
  EXPECT_EQ(t.sink.count({"\"level\":\"error\""}), 0);
}

TEST(Config, BadFilesKeepTheDefaultsAndSaySoOnce) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* packageId;
    // A key left out is no error and keeps its default; a key of the wrong type, or an empty text,
    // costs one.
    int errors;
  };
  const Case cases[] = {
      {"no file", nullptr, "com.coolfix.fridgerepair", 1},
      {"not JSON", "{\"packageId\": ", "com.coolfix.fridgerepair", 1},
      {"not an object", "[\"com.other\"]", "com.coolfix.fridgerepair", 1},
      {"a number for a text", R"({"packageId": 7})", "com.coolfix.fridgerepair", 1},
      {"an empty text", R"({"packageId": ""})", "com.coolfix.fridgerepair", 1},
      {"a key left out", R"({"storeBase": "https://store.example"})", "com.coolfix.fridgerepair", 0},
      {"its own id", R"({"packageId": "com.example.fridge"})", "com.example.fridge", 0},
  };
  for (const auto& c : cases) {
    const testing_support::TempDir dir("coolfix-config");
    fs::create_directories(dir / "config");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the world starts.
    if (c.text) std::ofstream(dir / "config" / "game.json") << c.text;
    TestWorld t({}, dir.string());
    game::Config got = game::Config::load(*t);
    EXPECT_EQ(got.packageId, c.packageId) << c.name;
    EXPECT_EQ(t.sink.count({"\"level\":\"error\"", "game.json"}), c.errors) << c.name;
  }
}

}  // namespace
