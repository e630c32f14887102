// The three interior cleaning scenes on the game's own content, played with the real tool drags and counters.
#include "scenes/interior_cleaning.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;
using testing_support::TestWorld;

// One row of expectations per fridge, used as the parameter of the tests below. `sides` is the
// number of the last sideN object, the two chimes are the sounds counted when the brush and cloth
// stages end, and `nextDelay` is the seconds from the end of the cloth stage until Next can be
// tapped.
struct Fridge {
  int scene;
  const char* script;
  bool reports;
  const char* openFrame;
  int sides;
  const char* brushChime;
  const char* clothChime;
  float nextDelay;
};

// SetUp compares the scene number with 8, 9 and 10 to pick the flag to raise, so a row with
// another scene needs a line there too.
const Fridge FRIDGES[] = {
    {8, "InteriorCleaning1", true, "Fridge1Front", 7, "task3", "task2", 2.0f},
    {9, "InteriorCleaning2", false, "Fridge2Front", 3, "task3", "task2", 1.5f},
    {10, "InteriorCleaning3", false, "Fridge3Front", 4, "task2", "task1", 1.5f},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Fridge;
// without it a failure would show the row as raw bytes.
void PrintTo(const Fridge& f, std::ostream* os) {
  *os << f.script;
}

// The world point where rub() brings a tool's tip; it has to count as a contact for the liquid,
// the brush and the cloth in each of the three scenes.
const Vec3 SPOT{-0.15f, -0.5f, 0};

// Keeps the reported names for comparison. They are copied into strings because a string_view need
// not outlive the call.
struct Events : engine::AnalyticsClient {
  void logEvent(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

class Interior : public ::testing::TestWithParam<Fridge> {
 protected:
  // The flags and the analytics client go in before the scene loads, so that its start already
  // sees the chosen fridge and its first event is caught. A failed ASSERT here makes GoogleTest
  // skip the test body.
  void SetUp() override {
    auto& gm = game::GameManager::Instance(*t);
    gm.Fridge1 = fridge().scene == 8;
    gm.Fridge2 = fridge().scene == 9;
    gm.Fridge3 = fridge().scene == 10;
    t->device().setAnalytics(&events);
    ASSERT_TRUE(t->scenes().loadTable());
    ASSERT_TRUE(t->loadSceneNow(fridge().scene));
    t.frames(1);
  }

  // Turns each logged error into a failure, so a test can fail here although its own checks
  // passed.
  void TearDown() override {
    for (const auto& l : t.sink.lines)
      if (l.find("\"level\":\"error\"") != std::string::npos && l != allowedError) ADD_FAILURE() << l;
  }

  const Fridge& fridge() const { return GetParam(); }
  // A missing name is recorded as a failure and the scene's script object is returned instead, so
  // the test runs on without a null reference. This relies on the scene holding an object named
  // InteriorCleaning.
  engine::GameObject& obj(const std::string& name) {
    engine::GameObject* o = t->objects().findAny(name);
    if (!o) ADD_FAILURE() << "no object named " << name;
    return o ? *o : *t->objects().findAny("InteriorCleaning");
  }
  // The object has the same name in the three scenes while its type name differs, so it is fetched
  // through the shared class.
  game::InteriorCleaning& script() { return *obj("InteriorCleaning").get<game::InteriorCleaning>(); }
  float alpha(const std::string& name) { return obj(name).alpha(); }
  Vec3 pos(const std::string& name) { return t->hierarchy().position(obj(name)); }
  bool has(const std::string& name, const char* type) { return obj(name).behaviour(type) != nullptr; }
  bool button(const std::string& name) { return obj(name).button->enabled; }
  // Counts play lines since the start of the test, so expected numbers add up over the stages. The
  // quotes around the name keep "task" from also counting "task2" or "task4".
  int played(const char* kind, const std::string& name) {
    return t.sink.count({"\"type\":\"" + std::string(kind) + "\"", "\"name\":\"" + name + "\"", "\"play\""});
  }

  void pressAt(Vec3 world) { t.pressAt(world); }
  void release() { t.release(); }
  void moveTo(Vec3 world, int frames = 8) { t.moveTo(world, frames); }
  void tap(const std::string& name) { t.tap(obj(name)); }
  // Picks the tool up and brings its tip onto the spot `contacts` times, leaving it in between; lets go if
  // asked.
  void rub(const std::string& tool, const std::string& tip, int contacts, bool letGo = true) {
    pressAt(pos(tool));
    // Measured after the press, so it includes whatever picking the tool up did to the two
    // positions.
    Vec3 off = pos(tip) - pos(tool);
    // The pointer target is the spot minus the tip's offset: with the tip 0.5 to the left of the
    // tool, in.x is -0.15 + 0.5 = 0.35. `out` lies 1.6 higher, to break the contact.
    Vec3 in{SPOT.x - off.x, SPOT.y - off.y, 0}, out{in.x, in.y + 1.6f, 0};
    moveTo(out);
    for (int i = 0; i < contacts; ++i) {
      moveTo(in, 1);
      t.frames(1);
      // Leaving makes the next entry a new contact. With letGo false the last contact is not left
      // and the finger stays down, so the caller has to release.
      if (i + 1 < contacts || letGo) moveTo(out, 1);
    }
    if (letGo) release();
  }
  void openAndWake() {
    tap("Fridge");
    // Btn1 is still asleep 1.5 s after the tap and awake at 1.8 s, as the chain test checks, so
    // 1.85 s is just past its waking.
    t.seconds(1.85f);
  }
  // Brings the stage's tool in through its button and cleans with it; returns with the next button awake.
  void stage(const char* btn, const std::string& tool, const std::string& tip) {
    tap(btn);
    // Lets the tool finish sliding in; rub() reads the tool's position when it presses, so it
    // should have come to rest.
    t.seconds(1.05f);
    rub(tool, tip, 2);
    t.seconds(2.05f);
  }

  // Declared before the world, so it is destroyed after it; the world's device is given a pointer
  // to it.
  Events events;
  TestWorld t{app::registerTypes, COOLFIX_CONTENT};
  std::string allowedError;
};

TEST_P(Interior, StartsClosedWithTheArrowOnTheFridgeAndOnlyTheFirstReports) {
  EXPECT_EQ(script().typeName(), fridge().script);
  EXPECT_FALSE(script().check1 || script().check2 || script().check3);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 1);
  EXPECT_NEAR(pos("Arrow").x, 0.04f, 1e-4);
  EXPECT_NEAR(pos("Arrow").y, 1.36f, 1e-4);
  EXPECT_TRUE(has("Arrow", "DownArrowEffect"));
  EXPECT_TRUE(button("Fridge"));
  for (const char* b : {"Btn1", "Btn2", "Btn3", "Next"}) EXPECT_FALSE(button(b)) << b;
  EXPECT_FLOAT_EQ(alpha("Panel"), 0);
  EXPECT_FLOAT_EQ(alpha("side" + std::to_string(fridge().sides)), 0);
  // Together with the line above this pins the exact count: side7 exists and side8 does not for
  // the first fridge.
  EXPECT_EQ(t->objects().findAny("side" + std::to_string(fridge().sides + 1)), nullptr);
  EXPECT_FLOAT_EQ(alpha("dust8"), 0);
  EXPECT_FLOAT_EQ(alpha("Drop"), 0);
  EXPECT_FLOAT_EQ(alpha("Bubble"), 0);
  EXPECT_FLOAT_EQ(alpha("obj"), 1);
  EXPECT_EQ(events.names, fridge().reports ? std::vector<std::string>{"VYR >> _InteriorCleaning1_1"}
                                           : std::vector<std::string>{});
  // Closed, the film and the spots are out of play, so no stage can end early.
  t.seconds(1);
  EXPECT_FALSE(script().check3);
}

TEST_P(Interior, TheChainCleansTheInsideAndNextLeavesForTheRepairThroughTheLoadingScreen) {
  tap("Fridge");
  EXPECT_EQ(played("sound", "task"), 1);
  EXPECT_FALSE(button("Fridge"));
  EXPECT_FLOAT_EQ(alpha("Arrow"), 0);
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().openFrame);
  EXPECT_FLOAT_EQ(alpha("Panel"), 1);
  for (int n = 1; n <= fridge().sides; ++n) EXPECT_FLOAT_EQ(alpha("side" + std::to_string(n)), 1) << n;
  for (int n = 1; n <= 8; ++n) EXPECT_FLOAT_EQ(alpha("dust" + std::to_string(n)), 1) << n;

  // Buttons that the chain has not woken do nothing.
  t.seconds(1.0f);
  tap("Btn1");
  tap("Btn2");
  t.seconds(0.5f);
  // The tools wait to the right of x = 6, so one that had answered its button early would show up
  // here.
  EXPECT_GT(pos("Liquid").x, 6);
  EXPECT_GT(pos("Brush").x, 6);
  EXPECT_FALSE(button("Btn1"));
  t.seconds(0.3f);
  EXPECT_TRUE(button("Btn1"));
  EXPECT_TRUE(has("Btn1", "ButtonEffect"));
  EXPECT_FALSE(button("Btn2"));

  tap("Btn1");
  EXPECT_FALSE(button("Btn1"));
  t.seconds(1.05f);
  EXPECT_NEAR(pos("Liquid").x, 3.7f, 1e-3);
  EXPECT_NEAR(pos("Liquid").y, 0.23f, 1e-3);
  EXPECT_TRUE(has("Liquid", "LiquidDrag"));
  EXPECT_TRUE(has("Liquid", "ScaleBtnEffect"));

  // Let go after one contact: the liquid goes straight back and the contact stays counted.
  rub("Liquid", "LiquidCollider", 1);
  EXPECT_NEAR(pos("Liquid").x, 3.7f, 1e-3);
  EXPECT_NEAR(pos("Liquid").y, 0.23f, 1e-3);
  // Each contact adds half of the alpha, which makes the alpha the stage's counter: 0.5 after one
  // contact, 1 after two, and at 1 the stage ends.
  EXPECT_FLOAT_EQ(alpha("Drop"), 0.5f);
  EXPECT_FALSE(script().check1);

  // The second contact ends the stage while the finger still holds the liquid.
  rub("Liquid", "LiquidCollider", 1, false);
  EXPECT_FLOAT_EQ(alpha("Drop"), 1);
  EXPECT_TRUE(script().check1);
  EXPECT_FALSE(has("Liquid", "LiquidDrag"));
  EXPECT_FALSE(obj("Liquid").collider->enabled);
  EXPECT_FALSE(obj("LiquidCollider").collider->enabled);
  EXPECT_FLOAT_EQ(alpha("Arrow1"), 0);
  // One play from opening the fridge and one from the end of this stage.
  EXPECT_EQ(played("sound", "task"), 2);
  EXPECT_EQ(played("sound", "task4"), 1);
  EXPECT_EQ(played("particles", "Particle1"), 1);
  EXPECT_TRUE(t.sink.has({"\"particles\"", "\"soapP\"", "\"stop\""}));
  release();
  // The two waits bracket the delay: Btn2 is still off 1.9 s after the stage ended and on at about
  // 2.05 s.
  t.seconds(1.9f);
  EXPECT_FALSE(button("Btn2"));
  t.seconds(0.15f);
  EXPECT_NEAR(pos("Liquid").x, 6.07f, 0.05f) << "springs out to the right";
  EXPECT_TRUE(button("Btn2"));
  EXPECT_TRUE(has("Btn2", "ButtonEffect"));

  stage("Btn2", "Brush", "BrushCollider");
  EXPECT_TRUE(script().check2);
  EXPECT_FLOAT_EQ(alpha("Bubble"), 1);
  EXPECT_FLOAT_EQ(alpha("Drop"), 0);
  for (int n = 1; n <= 8; ++n) EXPECT_FLOAT_EQ(alpha("dust" + std::to_string(n)), 0) << n;
  EXPECT_EQ(played("sound", fridge().brushChime), 1);
  EXPECT_EQ(played("particles", "Particle3"), 1);
  EXPECT_FALSE(has("Brush", "BrushDrag"));
  EXPECT_NEAR(pos("Brush").x, 6.07f, 0.05f);
  EXPECT_TRUE(button("Btn3"));

  tap("Btn3");
  t.seconds(1.05f);
  EXPECT_NEAR(pos("Cloth").x, 3.07f, 1e-3);
  EXPECT_NEAR(pos("Cloth").y, 0.06f, 1e-3);
  // stage() is not used here because the finger must still hold the cloth when the stage ends, and
  // the wait afterwards depends on the fridge.
  rub("Cloth", "ClothCollider", 2, false);
  EXPECT_TRUE(script().check3);
  EXPECT_FLOAT_EQ(alpha("Bubble"), 0);
  EXPECT_FLOAT_EQ(alpha("obj"), 0);
  EXPECT_EQ(played("sound", fridge().clothChime), 1);
  EXPECT_EQ(played("particles", "shine"), 1);
  EXPECT_FALSE(has("Cloth", "ClothDrag1"));

  release();
  // Brackets the fridge's own delay: for 2.0 s Next is checked at 1.9 and 2.05 s, for 1.5 s at 1.4
  // and 1.55 s.
  t.seconds(fridge().nextDelay - 0.1f);
  EXPECT_FALSE(button("Next"));
  t.seconds(0.15f);
  EXPECT_TRUE(button("Next"));
  EXPECT_TRUE(has("Next", "ButtonEffect"));
  t.seconds(1.0f);
  EXPECT_NEAR(pos("Next").x, 3.42f, 1e-3);
  EXPECT_NEAR(pos("Next").y, -2.14f, 1e-3);

  tap("Next");
  EXPECT_EQ(game::GameManager::Instance(*t).SelectionJ, 11);
  // Next stores the repair scene's number and opens scene 2, the loading screen, which moves on to
  // 11 within the 5 s.
  EXPECT_EQ(t->scenes().index(), 2);
  t.seconds(5);
  EXPECT_EQ(t->scenes().index(), 11);
}

// Writes the counters directly instead of dragging. The order of the cases matters: Bubble has to
// rise for the second stage before it is lowered for the third.
TEST_P(Interior, AStageEndsOnceEvenWhileItsAlphasStayPastTheThreshold) {
  openAndWake();
  struct Case {
    const char* spot;
    float value;
    bool game::InteriorCleaning::*check;
    const char* chime;
  };
  // Alphas are stored unclamped: these stay below 0 or above 1 frame after frame.
  for (Case c : {Case{"Drop", 1.5f, &game::InteriorCleaning::check1, "task4"},
                 Case{"Bubble", 1.5f, &game::InteriorCleaning::check2, fridge().brushChime},
                 Case{"Bubble", -0.5f, &game::InteriorCleaning::check3, fridge().clothChime}}) {
    // The cloth stage also depends on the alpha of `obj`, so both are lowered before the same
    // frame.
    if (c.check == &game::InteriorCleaning::check3) obj("obj").setAlpha(-1);
    int before = played("sound", "task");
    obj(c.spot).setAlpha(c.value);
    t.frames(1);
    EXPECT_TRUE(script().*c.check) << c.spot;
    // Longer than the longest delay of 2 s, so a second ending or a repeated follow-up would have
    // happened by now.
    t.seconds(2.2f);
    EXPECT_EQ(played("sound", "task"), before + 1) << c.spot;
    EXPECT_FLOAT_EQ(alpha(c.spot), c.value) << "the scene leaves the counter's value alone";
  }
  EXPECT_FLOAT_EQ(alpha("obj"), -1);
  EXPECT_EQ(played("sound", "task4"), 1);
  EXPECT_EQ(played("sound", fridge().clothChime), 1);
  int wobbles = 0;
  // Counted rather than looked up with has(), which could not tell one attached effect from two.
  for (const auto& b : obj("Next").behaviours) wobbles += b->typeName() == "ButtonEffect";
  EXPECT_EQ(wobbles, 1) << "NextCome ran once";
}

// Both thresholds are crossed before a single frame runs, so neither ending may hide or delay the
// other. The third stage stays open because Bubble is high.
TEST_P(Interior, OneFrameCanEndTwoStages) {
  openAndWake();
  obj("Drop").setAlpha(1);
  obj("Bubble").setAlpha(1);
  t.frames(1);
  EXPECT_TRUE(script().check1);
  EXPECT_TRUE(script().check2);
  EXPECT_FALSE(script().check3);
  // One play from opening the fridge plus one for each of the two stages.
  EXPECT_EQ(played("sound", "task"), 3);
  t.seconds(2.05f);
  EXPECT_TRUE(button("Btn2"));
  EXPECT_TRUE(button("Btn3"));
}

// The script name becomes the suffix of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fridges, Interior, ::testing::ValuesIn(FRIDGES),
                         [](const auto& param) { return std::string(param.param.script); });

}  // namespace
