// The decoration and the final scene on the game's own content: sticker buttons in order, Place, Next from
// the first placement, the decorated fridge carried on as "Dravik", and the final scene's buttons and
// unlocks; and the fridge's area as the sticker drag gets it.
#include "scenes/decoration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/wiring.h"
#include "common/effects.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using engine::Vec3;
using testing_support::TestWorld;

// Plays the decoration, scene 12, and the final scene, 13, and checks what passes between them.
// GameManager holds the chosen fridge, the counters and the next scene's number, while the object
// "Dravik" takes the fridge and its stickers across the scene change. The tests follow a sticker
// from its button to Place, then the move to the final scene, a second round, and the locks
// written on leaving. Events notes the names sent to analytics, so that their order can be
// compared.
struct Events : engine::AnalyticsClient {
  // Copies the name, since a string_view does not own its text and may not outlast the call.
  void logEvent(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

class Rounds : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any scene is loaded, so that the events sent as a scene starts are caught.
    t->device().setAnalytics(&events);
    ASSERT_TRUE(t->scenes().loadTable());
  }
  void TearDown() override {
    for (const auto& l : t.sink.lines)
      if (l.find("\"level\":\"error\"") != std::string::npos) ADD_FAILURE() << l;
  }
  // Just one flag is true afterwards, whatever an earlier round left. The load is followed by two
  // frames, one for the scene to come and one for its start.
  void decorate(int fridge) {
    auto& gm = game::GameManager::Instance(*t);
    gm.Fridge1 = fridge == 1, gm.Fridge2 = fridge == 2, gm.Fridge3 = fridge == 3;
    t->scenes().load(12);
    t.frames(2);
  }
  // Steps until the scene comes, then one frame more for its start.
  void waitFor(int scene) {
    // Bounded, so a scene that does not come fails the check below and does not hang the test.
    for (int i = 0; i < 600 && t->scenes().index() != scene; ++i) t.frames(1);
    ASSERT_EQ(t->scenes().index(), scene);
    t.frames(1);
  }
  // A missing object is recorded as a failure and the camera stands in for it, so the checks that
  // follow can still run.
  engine::GameObject& obj(const std::string& name) {
    engine::GameObject* o = t->objects().findAny(name);
    if (!o) ADD_FAILURE() << "no object named " << name;
    return o ? *o : *t->objects().findAny("Main Camera");
  }
  game::Decoration& script() { return *obj("Decoration").get<game::Decoration>(); }
  Vec3 pos(const std::string& name) { return t->hierarchy().position(obj(name)); }
  bool button(const std::string& name) { return obj(name).button->enabled; }
  bool has(const std::string& name, const char* type) { return obj(name).behaviour(type) != nullptr; }
  int lines(std::initializer_list<std::string_view> parts) { return t.sink.count(parts); }
  void tap(const std::string& name) { t.tap(obj(name)); }
  // Taps sticker button n, waits for its sticker and drags it by its middle to `to`, still held.
  void bringAndHold(int n, Vec3 to) {
    tap("btn" + std::to_string(n));
    // The sticker sets off 1.5 s after the tap and takes 1 s to arrive; it can be picked up then.
    t.seconds(2.55f);
    t.pressAt(pos("S" + std::to_string(n)));
    t.moveTo(to, 6);
  }
  // Place is tapped after the finger is lifted, and only works if the drag took the sticker onto
  // the fridge, so `to` must lie there.
  void stick(int n, Vec3 to) {
    bringAndHold(n, to);
    t.release();
    tap("PlaceButton");
  }
  // Leaves the decoration by Next and waits out the loading screen.
  void leave() {
    tap("Next");
    waitFor(13);
  }
  // Counts them all, where a search by name would stop at the first and miss a fridge left from an
  // earlier round.
  int dravikCount() {
    int n = 0;
    t->objects().forEach([&](engine::GameObject& o) { n += o.name == "Dravik"; });
    return n;
  }

  Events events;
  TestWorld t{app::registerTypes, COOLFIX_CONTENT};
};

// Loads the scene three times in one world, so it also shows that a new start turns the buttons
// off again after the last one woke btn1.
TEST_F(Rounds, TheChosenFridgeWaitsForTheFirstStickerButtonAsThePanelArrives) {
  for (int fridge : {1, 2, 3}) {
    SCOPED_TRACE(fridge);
    decorate(fridge);
    EXPECT_EQ(obj("Fridge").sprite->frame, "Fridge" + std::to_string(fridge));
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(button("btn" + std::to_string(i))) << i;
    EXPECT_FALSE(button("PlaceButton"));
    EXPECT_FALSE(button("Next"));
    t.seconds(1.05f);
    EXPECT_NEAR(pos("Grid").x, 4.09f, 1e-3);
    EXPECT_NEAR(pos("Grid").y, -0.69f, 1e-3);
    EXPECT_TRUE(button("btn1"));
    EXPECT_TRUE(has("btn1", "ButtonEffect"));
    EXPECT_FALSE(button("btn2"));
    EXPECT_EQ(script().counter2, 1);
  }
  // One event for each of the three loads, and no others.
  EXPECT_EQ(events.names, (std::vector<std::string>(3, "VYR >> _Decoration_1")));
}

TEST_F(Rounds, AStickerComesOnItsButtonAndPlaceStaysOnOnceItHasBeenOnTheFridge) {
  decorate(1);
  t.seconds(1.05f);
  tap("btn1");
  EXPECT_EQ(game::GameManager::Instance(*t).Counter, 1);
  EXPECT_FALSE(button("btn1"));
  // The wobble is switched off but stays on the object, which is why the button stops at whatever
  // angle it had.
  EXPECT_FALSE(obj("btn1").get<game::ButtonEffect>()->enabled());
  float angle = obj("btn1").localRot;
  t.seconds(1.45f);
  EXPECT_FLOAT_EQ(obj("btn1").localRot, angle) << "it keeps the angle its wobble had reached";
  // The counter moves 1.5 s after the tap: it is still 0 at 1.45 s and 1 at 1.55 s.
  EXPECT_EQ(script().counter, 0);
  t.seconds(0.1f);
  EXPECT_EQ(script().counter, 1);
  t.seconds(1.0f);
  EXPECT_NEAR(pos("S1").x, -0.86f, 1e-3);
  EXPECT_NEAR(pos("S1").y, 0.144f, 1e-3);
  EXPECT_TRUE(has("S1", "s5_Drag2"));
  EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), 1);

  // Picked up off the fridge it waits there; on the fridge Place wakes, and stays awake once it is dragged
  // off.
  t.pressAt(pos("S1"));
  EXPECT_FALSE(button("PlaceButton")) << "held, but not yet moved into the fridge area";
  t.moveTo({0.2f, 0.5f, 0}, 4);
  EXPECT_TRUE(button("PlaceButton"));
  EXPECT_TRUE(lines({"S 1 debug"}) > 0);
  t.moveTo({1.36f, 2.28f, 0}, 4);
  // Makes sure the sticker really followed the finger off the fridge, as the next check means
  // nothing otherwise.
  EXPECT_GT(pos("S1").x, 1.31f);
  t.release();
  EXPECT_TRUE(button("PlaceButton"));
  // Placed just outside the area, where it stays for good.
  tap("PlaceButton");
  EXPECT_FALSE(button("PlaceButton"));
  // Placing takes the drag away, and the attempt to move the sticker at the end of the test
  // depends on that.
  EXPECT_FALSE(has("S1", "s5_Drag2"));
  // Place counts the stickers in No, while Counter, checked above, was set by the sticker's
  // button.
  EXPECT_EQ(game::GameManager::Instance(*t).No, 1);
  EXPECT_EQ(lines({" GameManager No Value =  1"}), 1);
  EXPECT_EQ(lines({R"("name":"task")", "play"}), 1);
  EXPECT_EQ(lines({R"("name":"task4")", "play"}), 1);
  EXPECT_EQ(lines({R"("name":"Particle1")", "play"}), 1);
  EXPECT_EQ(lines({R"("name":"Particle2")", "play"}), 1);
  EXPECT_TRUE(button("Next"));
  EXPECT_TRUE(button("btn2"));
  t.seconds(1.05f);
  EXPECT_NEAR(pos("Next").x, 3.01f, 1e-3);
  Vec3 placed = pos("S1");
  t.pressAt(placed);
  t.moveTo({-1, -1, 0}, 4);
  t.release();
  EXPECT_NEAR(pos("S1").x, placed.x, 1e-4);
}

// The sixth placement is the last, so it ends the sequence and does not look for a btn7.
TEST_F(Rounds, AllSixPlacedSendPlaceAwayAndWakeNoSeventhButton) {
  decorate(2);
  t.seconds(1.05f);
  // Puts the stickers 0.3 apart in a row, from x -0.5 for the first to 1.0 for the sixth, all on
  // the fridge.
  for (int i = 1; i <= 6; ++i) stick(i, {-0.8f + 0.3f * i, 0.5f, 0});
  EXPECT_EQ(lines({" Grid Button are Clicked ... All "}), 1);
  EXPECT_EQ(game::GameManager::Instance(*t).No, 0) << "set back once the sixth is in";
  EXPECT_TRUE(script().check1);
  t.seconds(1.05f);
  EXPECT_NEAR(pos("PlaceButton").x, -6.13f, 1e-3);
  EXPECT_NEAR(pos("PlaceButton").y, -2.48f, 1e-3);
  int wobbles = 0;
  for (const auto& b : obj("Next").behaviours) wobbles += !b->removed() && b->typeName() == "ButtonEffect";
  EXPECT_EQ(wobbles, 6) << "one more wobble at every placement";
}

TEST_F(Rounds, LeavingAfterTwoStickersCarriesAllSixAndTheFridgeAndTheFinalSceneCelebratesThem) {
  decorate(3);
  // S5 is not called in this test, so this starting place is where it must still be in the final
  // scene.
  Vec3 waiting = pos("S5");
  t.seconds(1.05f);
  stick(1, {-0.5f, 1.2f, 0});
  stick(2, {0.6f, -1.0f, 0});
  Vec3 first = pos("S1"), second = pos("S2"), fridge = pos("Fridge");
  tap("Next");
  EXPECT_EQ(game::GameManager::Instance(*t).SelectionJ, 13);
  EXPECT_EQ(t->scenes().index(), 2);
  engine::GameObject& dravik = obj("Dravik");
  EXPECT_TRUE(dravik.persistent);
  // It stands on its own and is marked persistent, so it is not removed together with the
  // decoration scene.
  EXPECT_FALSE(dravik.parent.valid());
  std::vector<std::string> kids;
  for (engine::ObjectId id : dravik.children) kids.push_back(t->objects().get(id)->name);
  // The four stickers that were not used go along too, with the fridge last.
  EXPECT_EQ(kids, (std::vector<std::string>{"S1", "S2", "S3", "S4", "S5", "S6", "Fridge"}));
  waitFor(13);
  // Start puts "Dravik" at the origin, where it already stands: nothing moves.
  EXPECT_NEAR(pos("S1").x, first.x, 1e-4);
  EXPECT_NEAR(pos("S2").y, second.y, 1e-4);
  EXPECT_NEAR(pos("S5").x, waiting.x, 1e-4);
  EXPECT_NEAR(pos("Fridge").x, fridge.x, 1e-4);
  EXPECT_EQ(obj("Fridge").sprite->frame, "Fridge3");
  EXPECT_EQ(events.names.back(), "Level_Complete_Final");

  // The buttons are still off after 0.25 s and on after 0.35 s, by which time the fridge choice
  // and both counters have been cleared for the next round.
  t.seconds(0.25f);
  EXPECT_FALSE(button("Reply"));
  EXPECT_FALSE(button("Home")) << "a round left this soon would keep its fridge choice";
  t.seconds(0.1f);
  EXPECT_TRUE(button("Home"));
  EXPECT_EQ(lines({R"("name":"yee")", "play"}), 1);
  EXPECT_EQ(lines({R"("name":"Particle4")", "play"}), 1);
  EXPECT_TRUE(button("Reply"));
  EXPECT_TRUE(button("Rate"));
  EXPECT_TRUE(has("Reply", "ButtonEffect"));
  const auto& gm = game::GameManager::Instance(*t);
  EXPECT_FALSE(gm.Fridge1 || gm.Fridge2 || gm.Fridge3);
  EXPECT_EQ(gm.No, 0);
  EXPECT_EQ(gm.Counter, 0);
  t.seconds(0.7f);
  EXPECT_NEAR(pos("Reply").x, 3.56f, 1e-3);
  EXPECT_NEAR(pos("Rate").y, -1.61f, 1e-3);
}

// Since "Dravik" outlives its scene, something must remove it: Reply does, together with its
// stickers. Without that the second round would count two.
TEST_F(Rounds, ASecondRoundBringsItsOwnDecoratedFridgeAndTheOldOneIsGone) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    decorate(1);
    t.seconds(1.05f);
    stick(1, {0, 0, 0});
    leave();
    EXPECT_EQ(dravikCount(), 1);
    t.seconds(1.1f);
    tap("Reply");
    t.frames(1);
    EXPECT_EQ(dravikCount(), 0);
    EXPECT_EQ(t->objects().findAny("S1"), nullptr);
  }
}

// The unlock rule runs on Replay and Home: every fridge chosen in this process opens the one after it, and a
// key already at 1 is not written again. Rate opens the store page and nothing else.
TEST_F(Rounds, LeavingTheFinalSceneUnlocksByWhatThisProcessHasChosen) {
  // One way of leaving: the button, the fridges chosen so far, the two locks before and after, how
  // many preference writes the tap makes, and the scene it ends in.
  struct Case {
    const char* button;
    bool fridge11, fridge22;
    int level2Before, level3Before;
    int level2, level3, writes, scene;
  };
  // In the fourth row both fridges were chosen but Level2Lock is already 1, so only Level3Lock is
  // written: one write, where the third row makes two.
  const Case cases[] = {
      {"Reply", true, false, 0, 0, 1, 0, 1, 1},  {"Home", false, true, 0, 0, 0, 1, 1, 14},
      {"Reply", true, true, 0, 0, 1, 1, 2, 1},   {"Reply", true, true, 1, 0, 1, 1, 1, 1},
      {"Home", false, false, 0, 0, 0, 0, 0, 14}, {"Rate", true, true, 0, 0, 0, 0, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.fridge11 ? " 11" : "") + (c.fridge22 ? " 22" : ""));
    auto& gm = game::GameManager::Instance(*t);
    // Set by hand in every row, since they keep their values from one scene to the next.
    gm.Fridge11 = c.fridge11, gm.Fridge22 = c.fridge22;
    t->device().setInt("Level2Lock", c.level2Before);
    t->device().setInt("Level3Lock", c.level3Before);
    t->scenes().load(13);
    waitFor(13);
    t.seconds(1.1f);
    // Drops what the setInt calls above logged, so that the writes counted below come from the tap
    // alone.
    t.sink.lines.clear();
    tap(c.button);
    EXPECT_EQ(t->device().getInt("Level2Lock"), c.level2);
    EXPECT_EQ(t->device().getInt("Level3Lock"), c.level3);
    EXPECT_EQ(lines({R"("type":"pref")"}), c.writes);
    // Enough for the loading screen to pass; with Rate the final scene must still be there after
    // it.
    t.seconds(4.9f);
    EXPECT_EQ(t->scenes().index(), c.scene);
    if (c.scene == 13) {
      EXPECT_EQ(lines({R"("type":"url")", "/store/apps/details?id="}), 1);
    }
    if (c.scene != 13) {
      // The scene reached is the one the button left in SelectionJ: 1 for Reply, 14 for Home.
      EXPECT_EQ(gm.SelectionJ, c.scene);
    }
  }
}

std::string sprite(const char* name, float alpha) {
  return std::string(R"({"name":")") + name + R"(","sprite":{"image":"Arrow","tint":[1,1,1,)" +
         std::to_string(alpha) + "]}}";
}

// The decoration around stickers S1 to S3 resting off the fridge, with S2 given the sticker drag as the
// decoration gives it.
std::string stickerScene() {
  std::string s =
      sprite("Arrow", 0) + "," + sprite("Arrow1", 1) +
      R"(,{"name":"click","sound":{"clip":"click"}},{"name":"PlaceButton","sprite":{"image":"Arrow"},"button":{"target":"PlaceButton","step":"x","enabled":false}})";
  for (int i = 1; i <= 3; ++i)
    s += R"(,{"name":"S)" + std::to_string(i) + R"(","pos":[-3,)" + std::to_string(i - 2) +
         R"(,0],"sprite":{"image":"Arrow","sorting":)" + std::to_string(20 + i) +
         R"(},"collider":{"box":[0.5,0.5]}})";
  return s;
}

class Stickers : public ::testing::Test {
 protected:
  void load() {
    std::string err;
    ASSERT_TRUE(t.loadJson(
        R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},)" + stickerScene() + "]}",
        &err))
        << err;
    ASSERT_NE(game::attachStickerDrag(*t, obj("S2")), nullptr);
    t.frames(1);
  }
  engine::GameObject& obj(const std::string& name) { return *t->objects().findAny(name); }
  Vec3 pos(const std::string& name) { return t->hierarchy().position(obj(name)); }
  void pointerAt(float x, float y) { t->input().pointer = t->viewport().worldToScreen({x, y, 0}); }
  void press(float x, float y) {
    pointerAt(x, y);
    t->input().pointerDown = t->input().pressed = true;
    t.frames(1);
  }
  void moveTo(float x, float y) {
    pointerAt(x, y);
    t.frames(1);
  }
  void release() {
    t->input().pointerDown = false;
    t->input().released = true;
    t.frames(1);
  }
  TestWorld t{app::registerTypes, COOLFIX_CONTENT};
};

TEST_F(Stickers, TheStickerInPlayIsKeptNearTheFridgeAndEnablesPlaceOnceInside) {
  game::GameManager::Instance(*t).Counter = 2;
  load();
  press(-3, 0);
  EXPECT_EQ(obj("S2").sprite->sorting, 100);
  EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 1);
  EXPECT_NEAR(pos("Arrow").x, -0.01, 1e-4);
  EXPECT_NEAR(pos("Arrow").y, 1.96, 1e-4);
  // Far left and up: held at the clamp's corner, which is outside the fridge area.
  moveTo(-5, 2.9f);
  EXPECT_NEAR(pos("S2").x, -1.36, 1e-5);
  EXPECT_NEAR(pos("S2").y, 2.29, 1e-5);
  EXPECT_FALSE(obj("PlaceButton").button->enabled);
  EXPECT_EQ(obj("S2").sprite->sorting, 100);
  EXPECT_FALSE(t.sink.has({"S 2 debug"}));
  // In the area: its own sorting, Place on, both arrows off; out again to the right edge: Place stays on.
  moveTo(0, 0);
  EXPECT_TRUE(t.sink.has({"S 2 debug"}));
  EXPECT_EQ(obj("S2").sprite->sorting, 22);
  EXPECT_TRUE(obj("PlaceButton").button->enabled);
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 0);
  moveTo(4, 0);
  EXPECT_NEAR(pos("S2").x, 1.37, 1e-5);
  EXPECT_TRUE(obj("PlaceButton").button->enabled);
  // Let go: it stays where it is, outside the area, on its own sorting.
  release();
  EXPECT_NEAR(pos("S2").x, 1.37, 1e-5);
  EXPECT_EQ(obj("S2").sprite->sorting, 22);
  EXPECT_TRUE(t->device().flags().cursorVisible);
}

TEST_F(Stickers, AStickerNotInPlayMovesFreelyWithoutTheGatedSteps) {
  game::GameManager::Instance(*t).Counter = 1;
  load();
  press(-3, 0);
  EXPECT_EQ(obj("S2").sprite->sorting, 22);
  EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), 1);
  moveTo(-5, 2.9f);
  EXPECT_NEAR(pos("S2").x, -5, 1e-4);
  EXPECT_NEAR(pos("S2").y, 2.9, 1e-4);
  // The fridge area still answers to its name.
  moveTo(0, 0);
  EXPECT_TRUE(t.sink.has({"S 2 debug"}));
  EXPECT_TRUE(obj("PlaceButton").button->enabled);
  release();
  EXPECT_NEAR(pos("S2").x, 0, 1e-4);
}

}  // namespace
