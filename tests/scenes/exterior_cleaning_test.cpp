// The exterior cleaning on the game's own content, played through the headless driver as a player would:
// tool buttons, rubbing each tool over the fridge with the real drags and contact counters, then Next.
#include "scenes/exterior_cleaning.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/persistent_store.h"
#include "engine/world.h"
#include "platform/driver/driver.h"
#include "platform/sdl/offscreen.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

class Sink : public driver::RecordingSink {
 public:
  Sink() : RecordingSink(nullptr) {}
  void line(std::string_view json) override {
    RecordingSink::line(json);
    lines.emplace_back(json);
  }
  int count(std::initializer_list<std::string_view> fragments) const {
    return testing_support::countLines(lines, fragments);
  }
  std::vector<std::string> lines;
};

// Each stage as the player plays it: tap the button, wait for the slide-in, then rub the tip in and out of
// the spots (the spots' box spans x -1..1, y -1.5..0.5; each tool is held by its centre).
constexpr const char* LIQUID = R"(
tap Btn1
wait 1.1
press Liquid
move 0.5 -0.8 0.3
move 2.5 -0.8 0.3
move 0.5 -0.8 0.3
release
wait 2.1
)";
constexpr const char* BRUSH = R"(
tap Btn2
wait 1.1
press Brush
move 0 -0.2 0.3
move 2.5 -0.2 0.3
move 0 -0.2 0.3
release
wait 2.1
)";
constexpr const char* SPRAY = R"(
tap Btn3
wait 1.1
press Spray
move 0.3 -0.5 0.3
move 2.6 -0.5 0.3
move 0.3 -0.5 0.3
release
wait 2.1
)";
// Two cloth contacts; the third, spent one is played by the tests that need it.
constexpr const char* CLOTH_TWICE = R"(
tap Btn4
wait 1.1
press Cloth
move 0.3 -0.4 0.3
move 2.6 -0.4 0.3
move 0.3 -0.4 0.3
)";
constexpr const char* CLOTH_SPENT = R"(
move 2.6 -0.4 0.3
move 0.3 -0.4 0.3
)";

class ExteriorCleaningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::registerTypes(registry);
    engine::WorldConfig cfg;
    cfg.contentDir = COOLFIX_CONTENT;
    w = std::make_unique<engine::World>(cfg, registry, std::make_unique<engine::PersistentStore>(), &sink);
    session = app::startSession(*w, data.path());
    // COOLFIX_SHOTS=DIR writes the screenshots the scripts ask for; otherwise they are skipped.
    const char* shots = std::getenv("COOLFIX_SHOTS");
    driver = std::make_unique<driver::Driver>(
        *w, sink, [shots](engine::World& world, const std::string& file, std::string& error) {
          return !shots || sdlfront::renderToPng(world, COOLFIX_CONTENT, (fs::path(shots) / file).string(),
                                                 1280, 720, &error);
        });
  }

  void TearDown() override {
    for (const auto& l : sink.lines) EXPECT_EQ(l.find("\"level\":\"error\""), std::string::npos) << l;
    session.reset();
  }

  void open(int fridge, bool d1 = false) {
    auto& gm = game::GameManager::Instance(*w);
    gm.Fridge1 = fridge == 1;
    gm.Fridge2 = fridge == 2;
    gm.Fridge3 = fridge == 3;
    gm.d1 = d1;
    ASSERT_TRUE(w->scenes().loadTable());
    w->loadSceneNow(7);
    ASSERT_EQ(w->scenes().index(), 7);
    driver->step();
  }

  // Runs driver lines; the first failed expectation stops the script and fails the test with its line.
  void play(const std::string& script) {
    std::istringstream in(script);
    std::string text, error, message;
    for (int n = 1; std::getline(in, text); ++n) {
      auto c = driver::parseLine(text, n, error);
      ASSERT_TRUE(error.empty()) << error;
      if (!c) continue;
      ASSERT_EQ(driver->run(*c, message), driver::EXIT_DONE) << message << "\n  in: " << text;
    }
  }

  game::GameManager& gm() { return game::GameManager::Instance(*w); }
  game::ExteriorCleaning& script() {
    return *w->objects().findAny("ExteriorCleaning")->get<game::ExteriorCleaning>();
  }
  int played(const char* kind, const char* name, const char* action = "play") {
    return sink.count({"\"type\":\"" + std::string(kind) + "\"", "\"name\":\"" + std::string(name) + "\"",
                       "\"action\":\"" + std::string(action) + "\""});
  }

  engine::Registry registry;
  Sink sink;
  std::unique_ptr<engine::World> w;
  testing_support::TempDir data{"coolfix-exterior"};
  std::unique_ptr<platform::Session> session;
  std::unique_ptr<driver::Driver> driver;
};

TEST_F(ExteriorCleaningTest, StartShowsTheChosenFridgeAndWakesOnlyTheSoapButton) {
  struct Case {
    int fridge;
    const char* frame;
    const char* film;
  };
  for (Case k : {Case{1, "Fridge1", "film_1"}, Case{2, "Fridge2", "film_2"}, Case{3, "Fridge3", "film_3"}}) {
    SCOPED_TRACE(k.fridge);
    open(k.fridge);
    play(std::string("expect Fridge sprite ") + k.frame + "\nexpect obj sprite " + k.film + R"(
expect obj alpha 1
expect Drop alpha 0
expect Bubble alpha 0
expect WaterDrop alpha 0
expect Btn1 button true
expect Btn1 has:ButtonEffect true
expect Btn2 button false
expect Btn3 button false
expect Btn4 button false
expect Next button false
expect Btn2 has:ButtonEffect false
expect event "VYR >> _ExteriorCleaning_1"
)");
  }
  // Each load reports gameplay once, and says the scene's name in the log.
  EXPECT_EQ(sink.count({"\"type\":\"analytics\"", "VYR >> _ExteriorCleaning_1"}), 3);
  EXPECT_EQ(sink.count({"\"type\":\"log\"", "\"text\":\"ExteriorCleaning\""}), 3);
}

TEST_F(ExteriorCleaningTest, ButtonsThatAreNotAwakeDoNothing) {
  open(1);
  play(R"(
tap Btn2
tap Btn3
tap Btn4
wait 1.2
expect Brush x 6.6
expect Spray x 6.6
expect Cloth x 6.6
expect Btn1 button true
)");
}

TEST_F(ExteriorCleaningTest, TheWholeChainCleansFridgeTwoAndNextOpensItsInteriorCleaning) {
  open(2);
  play(R"(
screenshot exterior_start.png
tap Btn1
expect Btn1 button false
wait 1.1
expect Liquid x 3.7
expect Liquid y 0.23
expect Liquid has:LiquidDrag true
expect Liquid has:ScaleBtnEffect true
press Liquid
move 0.5 -0.8 0.3
expect Drop alpha 0.5
expect Arrow1 alpha 1
move 2.5 -0.8 0.3
move 0.5 -0.8 0.3
expect Drop alpha 1
expect Liquid has:LiquidDrag false
expect LiquidCollider collider false
expect Liquid collider false
expect Arrow1 alpha 0
expect Btn2 button false
screenshot exterior_soaped.png
release
wait 2.1
expect Liquid x 6.07
expect Liquid y -0.8
expect Btn2 button true
expect Btn2 has:ButtonEffect true
)");
  EXPECT_TRUE(script().check1);
  EXPECT_FALSE(script().check2);
  EXPECT_EQ(played("sound", "task"), 1);
  EXPECT_EQ(played("sound", "task4"), 1);
  EXPECT_EQ(played("particles", "Particle1"), 1);
  EXPECT_GE(played("particles", "soapP", "stop"), 1);

  play(std::string(BRUSH) + R"(
expect Bubble alpha 1
expect Drop alpha 0
expect Brush x 6.07
expect BrushCollider collider false
expect Btn3 button true
screenshot exterior_foamed.png
)");
  EXPECT_EQ(played("sound", "task3"), 1);
  EXPECT_EQ(played("particles", "Particle3"), 1);

  play(std::string(SPRAY) + R"(
expect WaterDrop alpha 1
expect Bubble alpha 0
expect Spray x 6.07
expect SprayCollider collider false
expect Btn4 button true
screenshot exterior_rinsed.png
)");
  EXPECT_EQ(played("sound", "task2"), 1);
  EXPECT_EQ(played("particles", "Particle4"), 1);
  EXPECT_GE(played("particles", "watr", "stop"), 1);

  // First cleaning of the process: the spent contact on the wiped water sets d1 and ends the stage.
  play(std::string(CLOTH_TWICE) + CLOTH_SPENT + R"(
release
expect WaterDrop alpha 0
expect obj alpha 0
expect Cloth has:ClothDrag false
expect ClothCollider collider false
wait 1.2
expect Next x 7.2
expect Next button false
wait 0.5
expect Next button true
expect Next has:ButtonEffect true
wait 1.1
expect Next x 3.42
expect Next y -2.14
screenshot exterior_done.png
)");
  EXPECT_TRUE(gm().d1);
  EXPECT_EQ(played("sound", "task1"), 1);
  EXPECT_EQ(played("particles", "shine"), 1);
  EXPECT_EQ(played("sound", "task"), 4);

  play(R"(
tap Next
expect scene 2
)");
  EXPECT_EQ(gm().SelectionJ, 9);
}

TEST_F(ExteriorCleaningTest, TheClothWaitsForTheSpentContactOnlyWhileD1IsClear) {
  struct Case {
    bool d1;
    bool doneAfterTwo;
  };
  for (Case k : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(k.d1 ? "second cleaning of the process" : "first cleaning of the process");
    open(3, k.d1);
    play(std::string(LIQUID) + BRUSH + SPRAY + CLOTH_TWICE +
         "expect WaterDrop alpha 0\nexpect obj alpha 0\n");
    EXPECT_EQ(script().check4, k.doneAfterTwo);
    EXPECT_EQ(gm().d1, k.d1);
    if (!k.doneAfterTwo) {
      // Still in use: the cloth stays draggable until the third touch on the wiped water.
      play(std::string("expect Cloth has:ClothDrag true\nexpect ClothCollider collider true\n") +
           CLOTH_SPENT + "expect Cloth has:ClothDrag false\n");
      EXPECT_TRUE(gm().d1);
      EXPECT_TRUE(script().check4);
    }
    play("release\nwait 2.6\nexpect Next x 3.42\nexpect Next button true\n");
  }
}

TEST_F(ExteriorCleaningTest, NextLeadsToTheInteriorCleaningOfTheChosenFridge) {
  for (int fridge : {1, 2, 3}) {
    SCOPED_TRACE(fridge);
    // A second play-through of the process: d1 is already set.
    open(fridge, true);
    play(std::string(LIQUID) + BRUSH + SPRAY + CLOTH_TWICE + "release\nwait 2.6\ntap Next\nexpect scene 2\n");
    EXPECT_EQ(gm().SelectionJ, 7 + fridge);
  }
}

TEST_F(ExteriorCleaningTest, ADroppedToolGoesBackToItsWorkingPlaceAndKeepsItsCount) {
  open(1);
  play(std::string(LIQUID) + BRUSH + SPRAY + R"(
tap Btn4
wait 1.1
press Cloth
move 0.3 -0.4 0.3
release
expect Cloth x 3.07
expect Cloth y 0.06
expect WaterDrop alpha 0.5
press Cloth
move 0.3 -0.4 0.3
expect WaterDrop alpha 0
)");
  EXPECT_FALSE(script().check4);
}

TEST_F(ExteriorCleaningTest, TheClothStageSwitchesTheRinseWaterBackOn) {
  open(1, true);
  play(std::string(LIQUID) + BRUSH + SPRAY);
  // As a spent spray contact leaves it.
  w->objects().findAny("WaterDrop")->setCollider(false);
  play(std::string(CLOTH_TWICE) + "expect WaterDrop collider true\nexpect WaterDrop alpha 0\nrelease\n");
  EXPECT_TRUE(script().check4);
}

}  // namespace
