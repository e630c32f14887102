// The menu and the fridge selection where a driver script cannot look: the lock keys read back after a
// restart, the fridge flags a choice leaves behind, the one music object, and Rate's address.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/persistent_store.h"
#include "engine/world.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using testing_support::TestWorld;

// Returns a shared empty object when the name is missing, so the test fails with a message and
// does not crash on null. Treat that object as read-only, since every failed lookup returns the
// same one.
GameObject& obj(engine::World& w, const char* name) {
  GameObject* o = w.objects().findAny(name);
  if (!o) ADD_FAILURE() << "no object named " << name;
  static GameObject none;
  return o ? *o : none;
}

// An object without a UI button counts as not interactable.
bool interactable(engine::World& w, const char* name) {
  GameObject& o = obj(w, name);
  return o.uiButton && o.uiButton->interactable;
}

class Menus : public ::testing::Test {
 protected:
  // Uses EXPECT because ASSERT needs a function it can return from without a value, which a
  // constructor is not.
  Menus() : tw([](engine::Registry& r) { app::registerTypes(r); }, COOLFIX_CONTENT) {
    EXPECT_TRUE(tw->scenes().loadTable());
  }

  // The extra frame lets the scene's scripts run their starts, so a test sees the screen as they
  // set it up.
  void open(int scene) {
    ASSERT_TRUE(tw->loadSceneNow(scene));
    tw.frames(1);
  }

  void tap(const char* name) { tw.tap(obj(*tw, name)); }

  TestWorld tw;
};

// A run of the game on a save file, as the front ends start one.
struct SavedRun {
  explicit SavedRun(const std::filesystem::path& save) {
    app::registerTypes(registry);
    engine::WorldConfig cfg;
    cfg.contentDir = COOLFIX_CONTENT;
    world = std::make_unique<engine::World>(cfg, registry, std::make_unique<engine::PersistentStore>(save),
                                            &sink);
    EXPECT_TRUE(world->scenes().loadTable());
  }
  // The world is given the registry and the address of the sink. Members are destroyed in reverse
  // order, so declaring the world last makes it go first, while both still exist.
  engine::Registry registry;
  testing_support::LinesSink sink;
  std::unique_ptr<engine::World> world;
};

// The inner block ends the first run before the second opens the same save file, so what the
// second one sees can only have come from disk. The folder is declared outside and outlives both.
TEST(SelectionLocks, UnlocksWrittenBeforeARestartOpenTheirFridgeAfterIt) {
  const testing_support::TempDir dir("coolfix-menus-restart");
  const auto save = dir / "coolfix.db";
  {
    SavedRun first(save);
    ASSERT_TRUE(first.world->loadSceneNow(1));
    first.world->frame(1.0f / 60);
    EXPECT_FALSE(interactable(*first.world, "Lock1"));
    EXPECT_FALSE(interactable(*first.world, "Lock2"));
    // As the final scene does when fridge 1 has been finished.
    first.world->device().setInt("Level2Lock", 1);
    first.world->frame(1.0f / 60);
  }
  SavedRun second(save);
  ASSERT_TRUE(second.world->loadSceneNow(1));
  second.world->frame(1.0f / 60);
  // Only Level2Lock was written, and it opens Lock1 and hides its image. Lock2 is checked as well,
  // so that an unlock which opened everything would fail.
  EXPECT_TRUE(interactable(*second.world, "FridgeButton1"));
  EXPECT_TRUE(interactable(*second.world, "Lock1"));
  EXPECT_FALSE(obj(*second.world, "lock1Image").activeSelf);
  EXPECT_FALSE(interactable(*second.world, "Lock2"));
  EXPECT_TRUE(obj(*second.world, "lock2Image").activeSelf);
}

struct ChoiceCase {
  int fridge;
  bool f1, f2, f3, f11, f22;
};

// Menus is a plain fixture, so the parameter interface is added here and the other Menus tests
// stay without parameters.
class FridgeChoice : public Menus, public ::testing::WithParamInterface<ChoiceCase> {};

// Fridge 3 leaves no "chosen once" flag: finishing it unlocks nothing by itself.
TEST_P(FridgeChoice, SetsItsFlagsAndSendsThePowerCheckThroughTheLoadingScreen) {
  const ChoiceCase c = GetParam();
  open(1);
  // The step is sent directly and not through a tap, which lets the case with 0 take the same path
  // as the three fridges.
  tw->sendStep(obj(*tw, "Selection").id, "LoadingScene", c.fridge);
  const game::GameManager& gm = game::GameManager::Instance(*tw);
  EXPECT_EQ(gm.Fridge1, c.f1);
  EXPECT_EQ(gm.Fridge2, c.f2);
  EXPECT_EQ(gm.Fridge3, c.f3);
  EXPECT_EQ(gm.Fridge11, c.f11);
  EXPECT_EQ(gm.Fridge22, c.f22);
  // The loading screen opens the scene held in SelectionJ, and it is 3 whatever the choice, the
  // stray value included.
  EXPECT_EQ(gm.SelectionJ, 3);
  tw.frames(1);
  // Either the loading scene is open or its absence has been reported, so this check holds with or
  // without that scene's file.
  EXPECT_TRUE(tw->scenes().index() == 2 || tw.sink.has({"\"level\":\"error\"", "scene 2 (Loading)"}));
}

INSTANTIATE_TEST_SUITE_P(EachButtonAndAStrayValue, FridgeChoice,
                         ::testing::Values(ChoiceCase{1, true, false, false, true, false},
                                           ChoiceCase{2, false, true, false, false, true},
                                           ChoiceCase{3, false, false, true, false, false},
                                           ChoiceCase{0, false, false, false, false, false}));

TEST_F(Menus, ReturningToTheMenuKeepsTheOneMusicObjectPlayingWithoutARestart) {
  open(14);
  EXPECT_TRUE(tw->media().isPlaying("bgS"));
  for (int scene : {1, 14, 1, 14}) {
    tw->scenes().load(scene);
    // The first frame ends with the scene change and the second runs the new scene's starts, when
    // a second music object or a restart would show.
    tw.frames(2);
  }
  int copies = 0;
  tw->objects().forEach([&](GameObject& o) { copies += o.name == "bgS"; });
  EXPECT_EQ(copies, 1);
  EXPECT_TRUE(tw->media().isPlaying("bgS"));
  // Counted over the whole run, so the play line from the first opening is the only one allowed
  // after two returns to the menu.
  EXPECT_EQ(tw.sink.count({"\"type\":\"sound\"", "\"name\":\"bgS\"", "\"action\":\"play\""}), 1);
}

TEST_F(Menus, EnteringTheMenuClearsTheInterstitialCadence) {
  // The flag is raised before the menu opens, because it is the menu's start that clears it.
  game::GameManager::Instance(*tw).bool_Ad = true;
  open(14);
  EXPECT_FALSE(game::GameManager::Instance(*tw).bool_Ad);
}

TEST_F(Menus, RateOpensTheStorePageOfThisApp) {
  open(14);
  tap("Rate");
  EXPECT_TRUE(
      tw.sink.has({"\"type\":\"url\"",
                   "\"url\":\"https://play.google.com/store/apps/details?id=com.coolfix.fridgerepair\""}));
  EXPECT_EQ(tw->scenes().index(), 14);
}

// The screen behind the exit pop-up darkens as the pop-up comes in, and clears as it goes; the menu's buttons
// are heard, a dead one is not.
TEST_F(Menus, TheExitPopUpComesOverADimmedScreenAndLiveButtonsClick) {
  open(14);
  tw.frames(2);
  auto dim = [&] { return obj(*tw, "PopDim").uiImage->color.a; };
  EXPECT_FLOAT_EQ(dim(), 0);
  // Press and release are given in the same frame, as a complete tap of the back key.
  tw->input().backPressed = tw->input().backReleased = true;
  tw.frames(1);
  tw.seconds(1.6f);
  EXPECT_NEAR(dim(), 0.55f, 0.02f);
  EXPECT_FALSE(obj(*tw, "Play").button->enabled);
  // Clicks are counted from here on, so earlier sounds do not matter. The disabled Play adds none,
  // No adds the first, and Play adds the second once the pop-up has gone and its button is live
  // again.
  int clicks = tw.sink.count({"\"name\":\"click\"", "\"play\""});
  tap("Play");
  EXPECT_EQ(tw.sink.count({"\"name\":\"click\"", "\"play\""}), clicks) << "a disabled button is silent";
  tap("No");
  EXPECT_EQ(tw.sink.count({"\"name\":\"click\"", "\"play\""}), clicks + 1);
  tw.seconds(1.6f);
  EXPECT_NEAR(dim(), 0, 0.02f);
  tap("Play");
  EXPECT_EQ(tw.sink.count({"\"name\":\"click\"", "\"play\""}), clicks + 2);
}

}  // namespace
