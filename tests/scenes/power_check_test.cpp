// The power check played on the game's own scene: the chain of taps for each fridge, the switch's two
// flags, the camera zoom's passes and where Next leads.
#include <gtest/gtest.h>

#include <string>

#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;
using testing_support::TestWorld;

// Shared helpers for the plain tests and, through WithParamInterface, for the two parameterised
// fixtures. Each test gets its own world, so flags and SelectionJ start afresh.
class PowerCheck : public ::testing::Test {
 protected:
  PowerCheck() : tw([](engine::Registry& r) { app::registerTypes(r); }, COOLFIX_CONTENT) {
    // EXPECT, because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(tw->scenes().loadTable());
  }

  // Sets the fridge choice as the selection would (0: none) and opens scene 3.
  void open(int fridge) {
    // The flags are set before the load, because the scene picks the fridge's look from them as it
    // starts.
    game::GameManager& gm = game::GameManager::Instance(*tw);
    gm.Fridge1 = fridge == 1;
    gm.Fridge2 = fridge == 2;
    gm.Fridge3 = fridge == 3;
    ASSERT_TRUE(tw->loadSceneNow(3));
    tw.frames(1);
  }

  // A missing name fails the test but yields a shared blank object, so the helpers below test the
  // component pointer before they use it.
  GameObject& obj(const char* name) {
    GameObject* o = tw->objects().findAny(name);
    if (!o) ADD_FAILURE() << "no object named " << name;
    static GameObject none;
    return o ? *o : none;
  }

  void tap(const char* name) { tw.tap(obj(name)); }

  // Calls the script's step directly, past the button's enabled state, to reach steps that a tap
  // could not trigger at that moment.
  void step(const char* name) { tw->sendStep(obj("PowerCheck").id, name); }

  // Which of the scene's four buttons may be tapped now.
  std::string enabledButtons() {
    std::string out;
    // The names come out in this fixed order, separated by spaces, so one string comparison also
    // proves that the other buttons are off: "wire Next" means On and wire2 are disabled, and an
    // empty string means all four are.
    for (const char* n : {"wire", "On", "wire2", "Next"})
      if (obj(n).button && obj(n).button->enabled) out += out.empty() ? n : std::string(" ") + n;
    return out;
  }

  float zoom() { return obj("Camera").camera ? obj("Camera").camera->zoom : 0.0f; }
  bool sparking() { return obj("Flare").particles && obj("Flare").particles->playing; }
  bool crackling() { return tw->media().isPlaying("ShortSound"); }
  bool loadingScreenAsked() { return tw->scenes().index() == 2; }

  TestWorld tw;
};

// `selection` is both the value Next must store and the index of the scene that opens after the
// loading screen.
struct FridgeCase {
  int fridge;
  const char* frame;
  int selection;
};

class PowerCheckChain : public PowerCheck, public ::testing::WithParamInterface<FridgeCase> {};

TEST_P(PowerCheckChain, PlugSwitchUnplugZoomThenNextToThatFridgesEmptying) {
  const FridgeCase c = GetParam();
  open(c.fridge);
  EXPECT_EQ(obj("Fridge").sprite->frame, c.frame);
  EXPECT_EQ(enabledButtons(), "wire");
  EXPECT_FLOAT_EQ(obj("wire").alpha(), 1);
  EXPECT_FLOAT_EQ(obj("wire2").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("wirex").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 1);
  EXPECT_NEAR(tw->hierarchy().position(obj("Arrow")).x, 1.51f, 1e-4);

  // Taps out of turn change nothing.
  tap("On");
  tap("wire2");
  tap("Next");
  EXPECT_EQ(enabledButtons(), "wire");
  EXPECT_FALSE(sparking());
  EXPECT_EQ(game::GameManager::Instance(*tw).SelectionJ, 0);

  tap("wire");
  EXPECT_EQ(enabledButtons(), "");
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("wire").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("wire2").alpha(), 1);
  EXPECT_FLOAT_EQ(obj("wirex").alpha(), 1);
  // The checks at 0.9 and 1.1 s bracket the wait before the switch wakes.
  tw.seconds(0.9f);
  EXPECT_EQ(enabledButtons(), "");
  tw.seconds(0.2f);
  EXPECT_EQ(enabledButtons(), "On");
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 1);
  EXPECT_NEAR(tw->hierarchy().position(obj("Arrow")).x, 3.1f, 1e-4);

  tap("On");
  EXPECT_EQ(obj("On").sprite->frame, "Onbtn");
  EXPECT_TRUE(sparking());
  EXPECT_TRUE(crackling());
  EXPECT_EQ(enabledButtons(), "");
  // Here the wait is longer: the switch is still off at 1.9 s and can be tapped again at 2.1 s.
  tw.seconds(1.9f);
  EXPECT_EQ(enabledButtons(), "");
  tw.seconds(0.2f);
  EXPECT_EQ(enabledButtons(), "On");
  EXPECT_TRUE(sparking()) << "the short circuit lasts until the switch goes off";
  EXPECT_TRUE(crackling());

  // The same button now takes the other branch: it ends the sparks and the sound and leads on to
  // the unplugging.
  tap("On");
  EXPECT_EQ(obj("On").sprite->frame, "offbtn");
  EXPECT_FALSE(sparking());
  EXPECT_FALSE(crackling());
  EXPECT_EQ(enabledButtons(), "");
  tw.seconds(1.1f);
  EXPECT_EQ(enabledButtons(), "wire2");
  EXPECT_NEAR(tw->hierarchy().position(obj("Arrow")).x, 2.02f, 1e-4);

  tap("wire2");
  EXPECT_EQ(enabledButtons(), "");
  EXPECT_FLOAT_EQ(obj("wire").alpha(), 1);
  EXPECT_FLOAT_EQ(obj("wire2").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("wirex").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 0);
  tw.seconds(1.4f);
  EXPECT_FLOAT_EQ(zoom(), 1.0f) << "the camera waits 1.5 s after the unplug";
  // At 5.4 s after the unplug all is over: 1.5 s of waiting, about 20 zoom passes at 60 frames a
  // second (0.33 s) and 1.3 s until Next come to some 3.2 s, which leaves about 2 s for Next to
  // slide in.
  tw.seconds(4.0f);
  EXPECT_GE(zoom(), 1.1f);
  EXPECT_NEAR(tw->hierarchy().position(obj("Camera")).x, 0, 1e-4);
  EXPECT_NEAR(tw->hierarchy().position(obj("Camera")).y, 0, 1e-4);
  EXPECT_NEAR(tw->hierarchy().position(obj("Next")).x, 3.42f, 1e-4);
  EXPECT_NEAR(tw->hierarchy().position(obj("Next")).y, -2.14f, 1e-4);
  EXPECT_NE(obj("Next").behaviour("ButtonEffect"), nullptr);
  EXPECT_EQ(enabledButtons(), "Next");
  EXPECT_FALSE(loadingScreenAsked());

  tap("Next");
  EXPECT_EQ(game::GameManager::Instance(*tw).SelectionJ, c.selection);
  EXPECT_TRUE(loadingScreenAsked());
  tw.seconds(5);
  EXPECT_EQ(tw->scenes().index(), c.selection) << "the loading screen opens the chosen fridge's emptying";
}

INSTANTIATE_TEST_SUITE_P(EachFridge, PowerCheckChain,
                         ::testing::Values(FridgeCase{1, "Fridge1", 4}, FridgeCase{2, "Fridge2", 5},
                                           FridgeCase{3, "Fridge3", 6}),
                         [](const auto& param) { return "Fridge" + std::to_string(param.param.fridge); });

TEST_F(PowerCheck, SwitchTapWithNeitherFlagOnlyHidesTheArrowAndDisablesTheSwitch) {
  open(1);
  // Enabled by hand while the wire is still unplugged, so that the check below can see the step
  // disable it again.
  obj("On").setButton(true);
  step("clickOn");
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 0);
  EXPECT_EQ(enabledButtons(), "wire");
  // Longer than the 1 s and 2 s waits that follow the switch in the chain, so a step scheduled by
  // mistake would show.
  tw.seconds(3);
  EXPECT_EQ(obj("On").sprite->frame, "offbtn");
  EXPECT_FALSE(sparking());
  EXPECT_FALSE(crackling());
  EXPECT_EQ(enabledButtons(), "wire") << "no later step was scheduled";
}

struct ZoomCase {
  float start;
};

class PowerCheckZoom : public PowerCheck, public ::testing::WithParamInterface<ZoomCase> {};

// One pass a frame (the loop fails on a skipped frame: the zoom would stall), 0.005 each, stopping at the
// first value not below 1.1; Next follows 1.3 s later.
TEST_P(PowerCheckZoom, ClimbsToTheFirstValueNotBelowTheLimitThenSchedulesNext) {
  open(1);
  // The start value is set before the step runs, because the first pass already adds to it.
  obj("Camera").camera->zoom = GetParam().start;
  step("CameraView");
  float last = zoom();
  int passes = 0;
  // The bound only stops a zoom that never ends; from 1.0 about 20 passes are enough.
  for (int f = 1; f <= 200; ++f) {
    tw.frames(1);
    if (zoom() == last) break;
    EXPECT_NEAR(zoom() - last, 0.005f, 1e-5) << "frame " << f;
    last = zoom();
    ++passes;
  }
  EXPECT_GE(zoom(), 1.1f);
  if (GetParam().start >= 1.1f) {
    EXPECT_EQ(passes, 1) << "a camera already zoomed in still runs one pass";
  } else {
    // The pass count is not fixed here, since float rounding decides whether the twentieth step
    // lands just below or just above 1.1. Checking the value before the last pass holds either
    // way.
    EXPECT_LT(zoom() - 0.005f, 1.1f) << "one pass too many";
  }

  // The loop ended one frame after the last pass; Next is due 78 frames after it.
  tw.frames(74);
  EXPECT_EQ(enabledButtons(), "wire");
  tw.frames(5);
  // The wire button is still on because the zoom was started directly and nothing was plugged in.
  EXPECT_EQ(enabledButtons(), "wire Next");
}

INSTANTIATE_TEST_SUITE_P(StartingZoom, PowerCheckZoom,
                         ::testing::Values(ZoomCase{1.0f}, ZoomCase{1.1f}, ZoomCase{1.25f}),
                         [](const auto& param) {
                           // Test names may not contain a dot, so the zoom is written in
                           // hundredths: x100, x110 and x125.
                           return "x" + std::to_string(static_cast<int>(param.param.start * 100));
                         });

TEST_F(PowerCheck, NextWithNoFridgeChosenStaysInTheScene) {
  open(0);
  EXPECT_EQ(obj("Fridge").sprite->frame, "Fridge1") << "the scene's own look when no flag is set";
  // Next is still disabled at this point, so a tap would prove nothing; the step itself has to
  // decline when no flag is set.
  step("clickNext");
  tw.frames(2);
  EXPECT_EQ(game::GameManager::Instance(*tw).SelectionJ, 0);
  EXPECT_FALSE(loadingScreenAsked());
  EXPECT_EQ(tw->scenes().index(), 3);
}

}  // namespace
