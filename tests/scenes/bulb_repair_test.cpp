// The repair scene on the game's own content, for each fridge: the lamp and wiring close-ups, the door's
// three taps, the plug, the switch, the back with its compressor, meters and gas, and Next.
#include "scenes/bulb_repair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;
using testing_support::TestWorld;

// One row of per-fridge expectations. The number also builds object names: for 2, "Fridge2", "F2"
// and "F22".
struct Fridge {
  int n;
  const char* door;
  // Where the arrow must be put once the wiring close-up has closed and the door can be tapped.
  float arrowX, arrowY;
  const char* closedFrame;
  // How many objects named "side1", "side2" and so on closing the door must hide. The door test
  // also checks that the next number up is not found, so the count has to be exact.
  int sides;
  const char* backFrame;
};

const Fridge FRIDGES[] = {
    {1, "FridgeOne", -1.82f, 1.86f, "Fridge1", 7, "hj"},
    {2, "FridgeTwo", 1.32f, 1.72f, "Fridge2", 3, "FridgeBack2"},
    {3, "FridgeThree", 1.91f, 1.69f, "Fridge3", 4, "FridgeBack1"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Fridge.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const Fridge& f, std::ostream* os) {
  *os << "fridge " << f.n;
}

// Plays the repair by taps and drags. The helpers below carry on from one another: newBulb, then
// the rest of lampAndWiring, then doorPlugSwitchAndTurn, each starting where the one before
// stopped.
class Repair : public ::testing::TestWithParam<Fridge> {
 protected:
  void SetUp() override {
    // The choice is made before the scene loads, so it is already in place when the scene's
    // objects start. Exactly one of the three flags is true.
    auto& gm = game::GameManager::Instance(*t);
    gm.Fridge1 = fridge().n == 1;
    gm.Fridge2 = fridge().n == 2;
    gm.Fridge3 = fridge().n == 3;
    // A fatal failure here makes gtest skip the test body, so no test runs on a scene that did not
    // load.
    ASSERT_TRUE(t->scenes().loadTable());
    ASSERT_TRUE(t->loadSceneNow(11));
    t.frames(1);
  }
  void TearDown() override {
    // An error logged at any moment of the test fails it, even when its own expectations hold.
    for (const auto& l : t.sink.lines)
      if (l.find("\"level\":\"error\"") != std::string::npos) ADD_FAILURE() << l;
  }

  const Fridge& fridge() const { return GetParam(); }
  engine::GameObject& obj(const std::string& name) {
    engine::GameObject* o = t->objects().findAny(name);
    // A wrong name is reported but does not stop the test: the script's own object is returned so
    // that the reference stays valid. Later failures in the same test may only follow from this
    // one.
    if (!o) ADD_FAILURE() << "no object named " << name;
    return o ? *o : *t->objects().findAny("BulbRepair1");
  }
  game::BulbRepair1& script() { return *obj("BulbRepair1").get<game::BulbRepair1>(); }
  float alpha(const std::string& name) { return obj(name).alpha(); }
  Vec3 pos(const std::string& name) { return t->hierarchy().position(obj(name)); }
  bool active(const std::string& name) { return t->objects().activeInHierarchy(obj(name)); }
  bool button(const std::string& name) { return obj(name).button->enabled; }
  bool has(const std::string& name, const char* type) { return obj(name).behaviour(type) != nullptr; }
  // The sink is not cleared in this fixture, so a count of 1 means once since the world was made,
  // not once since the last tap.
  int lines(std::initializer_list<std::string_view> parts) { return t.sink.count(parts); }
  void tap(const std::string& name) { t.tap(obj(name)); }
  // The arrow bobs up to 0.2 below where it was put.
  void expectArrowAt(float x, float y) {
    EXPECT_FLOAT_EQ(alpha("Arrow"), 1);
    EXPECT_NEAR(pos("Arrow").x, x, 1e-3);
    // The band is centred 0.1 below the put height to take in the whole bob: for y = 1.16 it
    // accepts about 0.959 to 1.161. The bob does not touch x, so that is checked tightly.
    EXPECT_NEAR(pos("Arrow").y, y - 0.1f, 0.101f);
  }
  // Picks the part up by the middle of its collider, as a finger would, and brings the finger to `to`
  // briskly, so
  // the snap and the release are a frame apart.
  void place(const std::string& part, Vec3 to) {
    engine::GameObject& o = obj(part);
    // The collider's offset is in the part's own units, so it is scaled by the part and its
    // parents: an offset of 0.2 at scale 0.5 moves the press by 0.1.
    Vec3 at = pos(part), s = t->hierarchy().lossyScale(o);
    at.x += o.collider->offset.x * s.x, at.y += o.collider->offset.y * s.y;
    t.pressAt(at);
    t.moveTo(to, 2);
    t.release();
  }

  // The lamp panel opened, the new bulb in and the cover closed, up to the sparking wires.
  void newBulb() {
    // Each wait is the length of the step plus 0.05 s, so that a tween has surely ended before the
    // next tap or grab.
    tap("Panel");
    t.seconds(1.05f);
    tap("Pmirror");
    t.seconds(2.05f);
    place("b2", {-0.1f, 0.6f, 0});
    tap("Pmirror");
    // Four seconds in a row: the cover closes, a pause, the lamp close-up shrinks, the wiring
    // close-up grows.
    t.seconds(4.05f);
  }
  // The chain's first half, up to the door waiting to be closed.
  void lampAndWiring() {
    // The order is fixed, since a wire gets its drag only once the one before it is in.
    newBulb();
    place("Wire11", {0.4f, 0.38f, 0});
    place("Wire22", {0.4f, -0.2f, 0});
    place("Wire33", {0.45f, -0.65f, 0});
    for (auto [pin, x, y] :
         {std::tuple{"P11", 0.15f, 0.62f}, {"P22", 0.15f, 0.09f}, {"P33", -0.82f, -0.42f}}) {
      // The wait comes before the grab because a pin needs a second to arrive after the previous
      // part is placed.
      t.seconds(1.05f);
      place(pin, {x, y, 0});
    }
    // Lets the wiring close-up shrink away, after which the door's button is live.
    t.seconds(1.05f);
  }
  // From the closed door to the back view with its compressor ready to be tapped.
  void doorPlugSwitchAndTurn() {
    // The same door button is tapped twice: the first tap closes the door, the second, after the
    // plug and the switch, turns the fridge round.
    tap(fridge().door);
    t.seconds(2.05f);
    tap("wire");
    t.seconds(1.55f);
    tap("On");
    t.seconds(2.05f);
    tap(fridge().door);
    t.seconds(2.05f);
  }

  // gtest builds a new fixture for each test, so world, scene and recorded lines start afresh and
  // no test depends on another.
  TestWorld t{app::registerTypes, COOLFIX_CONTENT};
};

TEST_P(Repair, StartsWithOnlyTheChosenFrontAndOnlyThePanelLive) {
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(active("Fridge" + std::to_string(n)), n == fridge().n) << n;
    EXPECT_FALSE(active("F" + std::to_string(n))) << n;
    EXPECT_FALSE(active("F" + std::to_string(n) + std::to_string(n))) << n;
  }
  EXPECT_FALSE(active("Back1"));
  EXPECT_FALSE(script().a1 || script().a2 || script().c1 || script().c2 || script().c3);
  EXPECT_FLOAT_EQ(alpha("Arrow1"), 1);
  EXPECT_TRUE(button("Panel"));
  for (const char* b : {"Pmirror", "wire", "On", "Next", "handle", fridge().door})
    EXPECT_FALSE(button(b)) << b;
  // The close-ups are in the scene from the start, scaled to nothing. Opening one means scaling it
  // up to 1.
  EXPECT_FLOAT_EQ(obj("Pop").localScale.x, 0);
  EXPECT_FLOAT_EQ(obj("Pop2").localScale.x, 0);
}

TEST_P(Repair, TheLampCoverOpensForTheNewBulbAndClosesOverIt) {
  tap("Panel");
  EXPECT_FLOAT_EQ(alpha("Arrow1"), 0);
  EXPECT_FALSE(button("Panel"));
  EXPECT_EQ(lines({R"("name":"PopSound")", "play"}), 1);
  t.seconds(1.05f);
  EXPECT_NEAR(obj("Pop").localScale.x, 1, 1e-4);
  expectArrowAt(-0.02f, 1.16f);
  EXPECT_TRUE(button("Pmirror"));
  EXPECT_TRUE(script().a1);

  tap("Pmirror");
  EXPECT_FALSE(script().a1);
  EXPECT_FALSE(button("Pmirror"));
  EXPECT_FLOAT_EQ(alpha("Arrow"), 0);
  t.seconds(1.05f);
  EXPECT_NEAR(pos("Pmirror").y, -0.96f, 1e-3);
  t.seconds(1.0f);
  EXPECT_NEAR(pos("b2").x, 0.59f, 1e-3);
  EXPECT_NEAR(pos("b2").y, 1.58f, 1e-3);
  EXPECT_TRUE(has("b2", "ExteriorCleaningDrag"));
  EXPECT_TRUE(has("b2", "ScaleBtnEffect"));

  place("b2", {-0.1f, 0.6f, 0});
  // Being a child of the close-up, the bulb shrinks away together with it.
  EXPECT_EQ(obj("b2").parent, obj("Pop").id);
  expectArrowAt(0.05f, 0.45f);
  EXPECT_TRUE(script().a2);
  EXPECT_TRUE(button("Pmirror"));

  // The second tap closes the cover only: the bulb stays fitted.
  Vec3 fitted = pos("b2");
  tap("Pmirror");
  EXPECT_FALSE(script().a2);
  t.seconds(1.05f);
  EXPECT_NEAR(obj("Pmirror").localPos.y, 0.27f, 1e-3);
  EXPECT_NEAR(pos("b2").x, fitted.x, 1e-4);
  EXPECT_NEAR(pos("b2").y, fitted.y, 1e-4);
  // A second later the close-up shrinks away, and the wiring close-up takes its place.
  t.seconds(0.9f);
  // 1.95 s after the second tap the close-up is still at full size. It has gone by 3.05 s, and the
  // wiring is open by 4.05 s.
  EXPECT_NEAR(obj("Pop").localScale.x, 1, 1e-4);
  t.seconds(1.1f);
  EXPECT_NEAR(obj("Pop").localScale.x, 0, 1e-4);
  t.seconds(1.0f);
  EXPECT_NEAR(obj("Pop2").localScale.x, 1, 1e-4);
  for (const char* flare : {"Flare1", "Flare2", "Flare3"})
    EXPECT_EQ(lines({std::string(R"("name":")") + flare + '"', "play"}), 1) << flare;
  EXPECT_TRUE(t->media().isPlaying("CurrentSound"));
  EXPECT_TRUE(has("Wire11", "ExteriorCleaningDrag"));
  EXPECT_FLOAT_EQ(alpha("Arrow2"), 1);
}

TEST_P(Repair, EachWireStopsItsOwnSparksAndThePinsComeOneAtATime) {
  newBulb();
  const char* wires[] = {"Wire11", "Wire22", "Wire33"};
  const Vec3 ends[] = {{0.4f, 0.38f, 0}, {0.4f, -0.2f, 0}, {0.45f, -0.65f, 0}};
  for (int i = 0; i < 3; ++i) {
    // The loose wire and the fitted one are separate objects: placing "Wire11" reveals "Wire1" and
    // makes the loose one fully transparent.
    std::string flare = "Flare" + std::to_string(i + 1), shown = "Wire" + std::to_string(i + 1);
    EXPECT_TRUE(has(wires[i], "ExteriorCleaningDrag")) << wires[i];
    if (i < 2) {
      EXPECT_FALSE(has(wires[i + 1], "ExteriorCleaningDrag")) << "one part at a time";
    }
    place(wires[i], ends[i]);
    EXPECT_EQ(lines({'"' + flare + '"', "stop"}), 1) << flare;
    EXPECT_FLOAT_EQ(alpha(shown), 1);
    EXPECT_EQ(obj(wires[i]).sprite->tint, (engine::Color{0, 0, 0, 0}));
    // The crackle goes on until the last wire is in.
    EXPECT_EQ(t->media().isPlaying("CurrentSound"), i < 2) << i;
  }
  const char* pins[] = {"P11", "P22", "P33"};
  const Vec3 holes[] = {{0.15f, 0.62f, 0}, {0.15f, 0.09f, 0}, {-0.82f, -0.42f, 0}};
  for (int i = 0; i < 3; ++i) {
    // Each pin waits at the same place, and only once the one before it is in.
    if (i < 2) {
      EXPECT_GT(pos(pins[i + 1]).y, 3) << pins[i + 1];
    }
    t.seconds(1.05f);
    EXPECT_NEAR(pos(pins[i]).x, -0.7f, 1e-3);
    EXPECT_NEAR(pos(pins[i]).y, 0.9f, 1e-3);
    EXPECT_TRUE(has(pins[i], "ScaleBtnEffect"));
    place(pins[i], holes[i]);
    // As with the wires, the fitted pin appears and the dragged one is hidden.
    EXPECT_FLOAT_EQ(alpha("P" + std::to_string(i + 1)), 1);
    EXPECT_FLOAT_EQ(alpha(pins[i]), 0);
  }
  t.seconds(1.05f);
  EXPECT_NEAR(obj("Pop2").localScale.x, 0, 1e-4);
  expectArrowAt(fridge().arrowX, fridge().arrowY);
  EXPECT_TRUE(button(fridge().door));
  EXPECT_TRUE(script().c1);
}

TEST_P(Repair, TheDoorClosesThePlugAndSwitchLightTheFridgeAndTheFridgeTurnsRound) {
  lampAndWiring();
  ASSERT_TRUE(script().c1);
  tap(fridge().door);
  EXPECT_FALSE(script().c1);
  EXPECT_EQ(obj(fridge().door).sprite->frame, fridge().closedFrame);
  for (int i = 1; i <= fridge().sides; ++i) EXPECT_FLOAT_EQ(alpha("side" + std::to_string(i)), 0) << i;
  EXPECT_EQ(t->objects().find("side" + std::to_string(fridge().sides + 1)), nullptr);
  EXPECT_FLOAT_EQ(alpha("Panel"), 0);
  // Only the second fridge shows this screen, and only from the front: it is hidden again once the
  // fridge is turned.
  EXPECT_FLOAT_EQ(alpha("Screen2"), fridge().n == 2 ? 1 : 0);
  EXPECT_FALSE(button(fridge().door));

  t.seconds(2.05f);
  EXPECT_TRUE(button("wire"));
  expectArrowAt(2.07f, -1.26f);
  tap("wire");
  EXPECT_FALSE(button("wire"));
  EXPECT_FLOAT_EQ(alpha("wire2"), 1);
  EXPECT_FLOAT_EQ(alpha("wire"), 0);
  t.seconds(1.55f);
  EXPECT_TRUE(button("On"));
  expectArrowAt(3.15f, -0.46f);
  tap("On");
  EXPECT_EQ(obj("On").sprite->frame, "Onbtn");
  EXPECT_TRUE(active("F" + std::to_string(fridge().n)));
  t.seconds(2.05f);
  EXPECT_FLOAT_EQ(alpha("Arrow5"), 1);
  EXPECT_TRUE(button(fridge().door));
  EXPECT_TRUE(script().c2);

  tap(fridge().door);
  EXPECT_FALSE(script().c2);
  EXPECT_FALSE(active("Fridge" + std::to_string(fridge().n)));
  EXPECT_FALSE(active("F" + std::to_string(fridge().n)));
  EXPECT_TRUE(active("Back1"));
  // The unnumbered "Fridge" is one back view shared by the three fridges. Just its frame depends
  // on the choice.
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().backFrame);
  EXPECT_FLOAT_EQ(alpha("Screen2"), 0);
  t.seconds(2.05f);
  EXPECT_TRUE(button("Compressor"));
  EXPECT_FLOAT_EQ(alpha("Arrow6"), 1);
}

TEST_P(Repair, TwoReadingsAndTheGasThenTheCompressorGoesBackAndNextLeadsToTheDecoration) {
  lampAndWiring();
  doorPlugSwitchAndTurn();
  tap("Compressor");
  EXPECT_FALSE(button("Compressor")) << "for good: from now on it is only dragged";
  EXPECT_FLOAT_EQ(alpha("Arrow6"), 0);
  t.seconds(1.05f);
  EXPECT_NEAR(pos("Compressor").x, -0.62f, 1e-3);
  EXPECT_NEAR(pos("Compressor").y, -2.47f, 1e-3);
  t.seconds(1.0f);
  EXPECT_NEAR(pos("Meeter").x, -3.34f, 1e-3);
  EXPECT_TRUE(has("Meeter", "ExteriorCleaningDrag"));

  // What one meter must do. The delay is the time in seconds from the needle stopping to the meter
  // starting to leave.
  struct Reading {
    const char* meter;
    const char* needle;
    float angle;
    float leaveDelay;
  };
  const Reading readings[] = {{"Meeter", "Needle", 157, 1.5f}, {"Meeter2", "Needle2", 45, 2}};
  for (const Reading& r : readings) {
    SCOPED_TRACE(r.meter);
    // Read before the meter is placed, as the needle starts to turn from then on.
    float from = obj(r.needle).localRot;
    place(r.meter, {-2.5f, -1.7f, 0});
    EXPECT_NEAR(obj(r.meter).localPos.x, -1.94f, 1e-4);
    t.seconds(1.5f);
    float halfway = obj(r.needle).localRot;
    // Halfway through the 3 s the needle must have between 30% and 70% of its turn behind it,
    // which leaves room for easing. From 0 to 157 that is 47.1 to 109.9.
    EXPECT_GT(std::fabs(halfway - from), 0.3f * std::fabs(r.angle - from))
        << "the needle turns visibly, over 3 s";
    EXPECT_GT(std::fabs(r.angle - halfway), 0.3f * std::fabs(r.angle - from));
    t.seconds(1.55f);
    EXPECT_NEAR(obj(r.needle).localRot, r.angle, 1e-3);
    // For the first meter this checks at 3.05 + 1.3 = 4.35 s, just before it leaves at 4.5 s. The
    // next wait ends at 5.55 s, when its one-second exit is over.
    t.seconds(r.leaveDelay - 0.2f);
    EXPECT_NEAR(pos(r.meter).x, -1.94f, 1e-3) << "still reading";
    t.seconds(1.2f);
    EXPECT_NEAR(pos(r.meter).x, -8.69f, 1e-3);
    // Made a std::string because comparing two const char* would compare addresses. Only the first
    // reading is followed by the gas, which has to finish before the second meter comes.
    if (r.needle == std::string("Needle")) {
      EXPECT_TRUE(button("handle"));
      expectArrowAt(-2.27f, -0.97f);
      t.seconds(1.05f);
      EXPECT_NEAR(pos("Machine").x, -2.61f, 1e-3);
      tap("handle");
      EXPECT_FALSE(button("handle"));
      EXPECT_TRUE(t->media().isPlaying("gasSound"));
      // The gas stops 3.5 s on, as the machine's exit begins, not when it has gone.
      t.seconds(3.45f);
      EXPECT_TRUE(t->media().isPlaying("gasSound"));
      t.seconds(0.1f);
      EXPECT_FALSE(t->media().isPlaying("gasSound"));
      EXPECT_NEAR(pos("Machine").x, -2.61f, 1e-3);
      t.seconds(3.05f);
      EXPECT_NEAR(pos("Machine").x, -7.05f, 1e-3);
      t.seconds(1.05f);
      EXPECT_TRUE(has("Meeter2", "ExteriorCleaningDrag"));
    }
  }
  EXPECT_TRUE(has("Compressor", "ExteriorCleaningDrag"));
  EXPECT_FALSE(has("Compressor", "ScaleBtnEffect"));
  EXPECT_FLOAT_EQ(alpha("Arrow6"), 1);
  place("Compressor", {0.3f, -2.1f, 0});
  EXPECT_TRUE(button("Fridge"));
  EXPECT_FLOAT_EQ(alpha("Arrow5"), 1);
  EXPECT_TRUE(script().c3);

  tap("Fridge");
  EXPECT_FALSE(script().c3);
  EXPECT_TRUE(active("Fridge" + std::to_string(fridge().n)));
  // The back's objects are faded out and not deactivated, so their alpha is what to check.
  for (const char* back : {"Fridge", "FridgeJali", "Compressor"}) EXPECT_FLOAT_EQ(alpha(back), 0) << back;
  EXPECT_FLOAT_EQ(alpha("Screen2"), fridge().n == 2 ? 1 : 0);
  EXPECT_TRUE(active("F" + std::to_string(fridge().n) + std::to_string(fridge().n)));
  // Brackets the moment Next wakes: not yet at 1.35 s after the tap, but live by 2.45 s.
  t.seconds(1.35f);
  EXPECT_FALSE(button("Next"));
  t.seconds(1.1f);
  EXPECT_TRUE(button("Next"));
  EXPECT_TRUE(has("Next", "ButtonEffect"));
  EXPECT_NEAR(pos("Next").x, 3.93f, 1e-3);
  tap("Next");
  // Next does not load the decoration directly: 12 is stored as the scene to go to, while scene 2,
  // the loading screen, comes first.
  EXPECT_EQ(game::GameManager::Instance(*t).SelectionJ, 12);
  EXPECT_EQ(t->scenes().index(), 2);
}

INSTANTIATE_TEST_SUITE_P(Fridges, Repair, ::testing::ValuesIn(FRIDGES));

// A suite of its own on the same set-up. It calls the script's steps directly instead of tapping,
// so it can run the door's handler at moments when its button would be off.
class RepairFlags : public Repair {};

// Every branch clears its own flag and the next flag is set only by a later step, so a door tap that finds no
// flag does nothing but hide the arrow.
TEST_P(RepairFlags, EachDoorTapRunsOneBranch) {
  game::BulbRepair1& s = script();
  s.FridgeTrue();
  s.clickDoor();
  EXPECT_FALSE(s.c1 || s.c2 || s.c3);
  s.clickDoor();
  EXPECT_EQ(obj(fridge().door).sprite->frame, fridge().closedFrame);
  EXPECT_TRUE(active("Fridge" + std::to_string(fridge().n)))
      << "the second tap must not turn the fridge round";
  s.FridgeTrue2();
  s.clickDoor();
  EXPECT_FALSE(s.c1 || s.c2 || s.c3);
  EXPECT_TRUE(active("Back1"));
  s.clickDoor();
  EXPECT_FALSE(active("Fridge" + std::to_string(fridge().n))) << "nor bring it back to the front";
  s.FridgeTrue3();
  s.clickDoor();
  EXPECT_FALSE(s.c1 || s.c2 || s.c3);
  EXPECT_TRUE(active("Fridge" + std::to_string(fridge().n)));
  // The extra tap comes while Next may still be on its way. The count is taken 3.5 s after the
  // turn, when Next has long arrived.
  t.seconds(1.5f);
  s.clickDoor();
  t.seconds(2);
  // One NextCome: one wobble on Next.
  int wobbles = 0;
  // Removed behaviours can still be in the list, so they are left out of the count.
  for (const auto& b : obj("Next").behaviours) wobbles += !b->removed() && b->typeName() == "ButtonEffect";
  EXPECT_EQ(wobbles, 1);
}

// The derived suite needs its own instantiation: the one for Repair does not cover it.
INSTANTIATE_TEST_SUITE_P(Fridges, RepairFlags, ::testing::ValuesIn(FRIDGES));

}  // namespace
