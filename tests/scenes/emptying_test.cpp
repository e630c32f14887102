// The three fridge-emptying scenes on the game's own content: opening, the basket's round trip, closing,
// Next; and the fridges' drops and the basket as the item drag gets them.
#include "scenes/emptying.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/wiring.h"
#include "common/effects.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "interaction/drag.h"
#include "support/pointer_world.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// One row of test parameters. `scene` is the index that gets loaded, and `script` is both the name
// of the object carrying the emptying script and the suffix of the test names. Objects are
// numbered from 1, so `items` 15 means item1 to item15. `drag` is a behaviour type name, looked up
// as text.
struct Fridge {
  int scene;
  const char* script;
  int items;
  int sides;
  const char* openFrame;
  const char* closedFrame;
  const char* drag;
};

// Each TEST_P below runs once per row, so a figure that differs between the fridges belongs here
// and not in a test body.
const Fridge FRIDGES[] = {
    {4, "Indoor", 29, 7, "Fridge1Front", "Fridge1", "IndoorDrag"},
    {5, "Indoor2", 15, 3, "Fridge2Front", "Fridge2", "IndoorDrag2"},
    {6, "Indoor3", 25, 4, "Fridge3Front", "Fridge3", "IndoorDrag3"},
};

class Emptying : public ::testing::TestWithParam<Fridge> {
 protected:
  // The fridge flags are set before the scene loads, with exactly one of them true for the row.
  // The ASSERTs end the set-up on a failed load, and the single frame lets the scene run once
  // before a test looks at it.
  void SetUp() override {
    auto& gm = game::GameManager::Instance(*t);
    gm.Fridge1 = fridge().scene == 4;
    gm.Fridge2 = fridge().scene == 5;
    gm.Fridge3 = fridge().scene == 6;
    ASSERT_TRUE(t->scenes().loadTable());
    ASSERT_TRUE(t->loadSceneNow(fridge().scene));
    t.frames(1);
  }

  // A line logged at error level fails the test even when its own expectations all passed.
  void TearDown() override {
    for (const auto& l : t.sink.lines) EXPECT_EQ(l.find("\"level\":\"error\""), std::string::npos) << l;
  }

  const Fridge& fridge() const { return GetParam(); }
  // A missing name is recorded as a failure but still yields a valid reference, to the script's
  // object, so the test can run on and report more. The fallback relies on that object being in
  // the loaded scene.
  engine::GameObject& obj(const std::string& name) {
    engine::GameObject* o = t->objects().findAny(name);
    if (!o) ADD_FAILURE() << "no object named " << name;
    return o ? *o : *t->objects().findAny(fridge().script);
  }
  game::Emptying& script() { return *obj(fridge().script).get<game::Emptying>(); }
  float alpha(const std::string& name) { return obj(name).alpha(); }
  engine::Vec3 pos(const std::string& name) { return t->hierarchy().position(obj(name)); }
  bool has(const std::string& name, const char* type) { return obj(name).behaviour(type) != nullptr; }
  std::string item(int n) { return "item" + std::to_string(n); }
  // Counts over the whole test, since the sink is not cleared in this fixture. The quotes around
  // the name keep "task" from also counting "task1".
  int played(const char* kind, const char* name) {
    return t.sink.count(
        {"\"type\":\"" + std::string(kind) + "\"", "\"name\":\"" + std::string(name) + "\"", "play"});
  }

  void pressAt(engine::Vec3 world) { t.pressAt(world); }
  void release() { t.release(); }
  void moveTo(engine::Vec3 world, int frames = 10) { t.moveTo(world, frames); }
  // Picks the item up at its centre and lets go over `to`.
  void dragItem(int n, engine::Vec3 to = {-3.4f, -1.3f, 0}) {
    // The default target lies inside the basket, whose box is x -4.41 to -2.51 and y -2.19 to
    // -0.63. Gripping the item at its centre makes the item itself end at `to`, with no grip
    // offset to allow for.
    pressAt(pos(item(n)));
    moveTo(to);
    release();
  }
  void tapAt(engine::Vec3 world) {
    pressAt(world);
    release();
  }
  // The centre of the object's collider, where a finger would land.
  void tap(const std::string& name) { t.tap(obj(name)); }

  // The basket waits 1.5 s and slides for 1 s, so 2.6 s leaves a small margin. Afterwards the
  // counter is 1 and item1 is the current item.
  void openAndBringBasket() {
    tap("Fridge");
    t.seconds(2.6f);
  }
  // Stands in for the item drag taking the current item: out of sight and out of the pointer's way, then on.
  void takeItem() {
    // The counter names the current item and the step sent below advances it, so the item must be
    // looked up first. Call this only between the basket's arrival and the last item: with the
    // counter at 0 or past the last item there is no such object.
    engine::GameObject& it = obj(item(script().counter));
    it.setAlpha(0);
    it.setCollider(false);
    t->sendStep(obj(fridge().script).id, "AddDragItems");
  }
  // Leaves the fridge open and empty with its button awake again: the final wait covers the
  // basket's 1.5 s pause and 1 s slide out.
  void emptyAll() {
    openAndBringBasket();
    for (int n = 1; n <= fridge().items; ++n) takeItem();
    t.seconds(2.6f);
  }

  // GoogleTest builds a new fixture for each test, so every test gets its own world and an empty
  // sink.
  TestWorld t{app::registerTypes, COOLFIX_CONTENT};
};

TEST_P(Emptying, StartsClosedAndMuddyWithTheArrowOnTheFridge) {
  EXPECT_TRUE(script().a1);
  EXPECT_FALSE(script().a2);
  EXPECT_EQ(script().counter, 0);
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().closedFrame);
  EXPECT_TRUE(obj("Fridge").button->enabled);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 1);
  EXPECT_NEAR(pos("Arrow").x, -0.36f, 1e-4);
  EXPECT_NEAR(pos("Arrow").y, 1.02f, 1e-4);
  EXPECT_FLOAT_EQ(alpha("mud1"), 1);
  EXPECT_FLOAT_EQ(alpha("mud10"), 1);
  EXPECT_FLOAT_EQ(alpha("Panel"), 0);
  EXPECT_FLOAT_EQ(alpha("dust8"), 0);
  // Checks just the highest-numbered side, side7 for Indoor or side3 for Indoor2. The opening test
  // goes through all of them.
  EXPECT_FLOAT_EQ(alpha("side" + std::to_string(fridge().sides)), 0);
  for (int n = 1; n <= fridge().items; ++n) {
    EXPECT_FLOAT_EQ(alpha(item(n)), 0) << item(n);
    EXPECT_FLOAT_EQ(alpha(item(n) + "a"), 0) << item(n);
    EXPECT_EQ(obj(item(n)).tag, "Items");
  }
  // Pins the item count from above: with 29 items there must be no item30, or the table row no
  // longer matches the content.
  EXPECT_EQ(t->objects().findAny(item(fridge().items + 1)), nullptr);
}

TEST_P(Emptying, ATapOverAHiddenItemStillOpensTheFridge) {
  // The items are transparent at this point but already lie in their places over the fridge. The
  // tap must pass through item1 to the fridge's button, so a hidden item must not catch the
  // pointer.
  tapAt(pos("item1"));
  EXPECT_FALSE(script().a1);
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().openFrame);
}

TEST_P(Emptying, OpeningShowsTheInsideThenTheBasketComesAndTheFirstItemPulses) {
  // Taken before the tap, because opening moves the fridge object and the collider check below
  // compares against the closed place.
  engine::Vec3 closed = pos("Fridge");
  tap("Fridge");
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().openFrame);
  EXPECT_FALSE(obj("Fridge").button->enabled);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 0);
  EXPECT_EQ(played("sound", "task"), 1);
  EXPECT_FLOAT_EQ(alpha("Panel"), 1);
  EXPECT_FLOAT_EQ(alpha("mud1"), 0);
  EXPECT_FLOAT_EQ(alpha("mud10"), 0);
  for (int n = 1; n <= fridge().sides; ++n) EXPECT_FLOAT_EQ(alpha("side" + std::to_string(n)), 1);
  for (int n = 1; n <= fridge().items; ++n) EXPECT_FLOAT_EQ(alpha(item(n)), 1);
  for (int n = 1; n <= 8; ++n) EXPECT_FLOAT_EQ(alpha("dust" + std::to_string(n)), 1);
  // The open frame is wider, with the cabinet on its left: the collider stays on the cabinet.
  EXPECT_NEAR(pos("Fridge").x + obj("Fridge").collider->offset.x, closed.x, 1e-4);

  // Stops 0.05 s short of the 1.5 s wait, so a basket that starts early is caught.
  t.seconds(1.45f);
  EXPECT_NEAR(pos("Basket").x, -7.37f, 1e-3) << "the basket waits 1.5 s";
  EXPECT_EQ(script().counter, 0);
  // Now 2.0 s after the tap, half way through the slide: (-7.37 - 3.28) / 2 = -5.325. The basket
  // covers 4.09 units per second, so the 0.1 tolerance allows about 0.024 s of frame timing.
  t.seconds(0.55f);
  EXPECT_NEAR(pos("Basket").x, (-7.37f + -3.28f) / 2, 0.1f) << "and takes 1 s, linear";
  t.seconds(0.6f);
  EXPECT_NEAR(pos("Basket").x, -3.28f, 1e-3);
  EXPECT_NEAR(pos("Basket").y, -2.2f, 1e-3);
  // The counter goes from 0 to 1 with the basket's arrival. From then on one item at a time has a
  // live collider and a pulse, which fixes the order in which items can be taken.
  EXPECT_EQ(script().counter, 1);
  EXPECT_TRUE(has("item1", "ScaleBtnEffect"));
  EXPECT_TRUE(obj("item1").collider->enabled);
  EXPECT_FALSE(has("item2", "ScaleBtnEffect"));
  EXPECT_FALSE(obj("item2").collider->enabled);
}

TEST_P(Emptying, TheBasketLeavesOnlyAfterTheLastItemAndTheFridgeTapCloses) {
  openAndBringBasket();
  const int last = fridge().items;
  // Starts at 2 to leave one item over: the counter is already 1, so 28 calls bring it to 29 for
  // Indoor, and the last item is then current but not yet taken.
  for (int n = 2; n <= last; ++n) takeItem();
  EXPECT_EQ(script().counter, last);
  EXPECT_TRUE(has(item(last), "ScaleBtnEffect"));
  EXPECT_FALSE(t.sink.has({"items Removed"}));

  // The counter ends one past the last item, 30 for Indoor, and that is the state in which the
  // removal is logged and the basket's departure begins.
  takeItem();
  EXPECT_EQ(script().counter, last + 1);
  EXPECT_EQ(t.sink.count({"\"type\":\"log\"", "items Removed"}), 1);
  t.seconds(1.45f);
  EXPECT_NEAR(pos("Basket").x, -3.28f, 1e-3) << "the basket waits 1.5 s";
  EXPECT_EQ(played("sound", "task1"), 0);
  // 1.55 s after the last item, just past the wait. The sound and particles belong to the moment
  // the basket sets off, while `a2` stays false until it is gone.
  t.seconds(0.1f);
  EXPECT_EQ(played("sound", "task1"), 1);
  EXPECT_EQ(played("particles", "Particle1"), 1);
  EXPECT_EQ(played("particles", "Particle2"), 1);
  EXPECT_FALSE(script().a2);
  // 2.55 s in all, past the 1.5 s wait and the 1 s slide. `a2` and the fridge's button come on by
  // then, which makes the closing tap possible.
  t.seconds(1.0f);
  EXPECT_NEAR(pos("Basket").x, -7.37f, 1e-3);
  EXPECT_TRUE(script().a2);
  EXPECT_TRUE(obj("Fridge").button->enabled);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 1);
  EXPECT_NEAR(pos("Arrow").x, -0.36f, 1e-4);

  engine::Vec3 open = pos("Fridge");
  tap("Fridge");
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().closedFrame);
  EXPECT_FALSE(obj("Fridge").button->enabled);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 0);
  EXPECT_FLOAT_EQ(alpha("mud1"), 1);
  EXPECT_FLOAT_EQ(alpha("Panel"), 0);
  EXPECT_FLOAT_EQ(alpha("side1"), 0);
  EXPECT_FLOAT_EQ(alpha("dust1"), 0);
  // Closing takes back the sideways shift that the wider open frame needed, so the cabinet does
  // not jump on screen.
  EXPECT_NEAR(pos("Fridge").x, open.x - 0.75f, 1e-4);
}

TEST_P(Emptying, NextComesAfterClosing) {
  // Items are taken through `takeItem`, which sends the step without a real drag. That matters
  // here: a dragged fourth item wakes Next by itself, and Next would then be awake before the
  // closing.
  emptyAll();
  tap("Fridge");
  t.seconds(1.25f);
  EXPECT_FALSE(obj("Next").button->enabled);
  // Brackets the moment Next wakes between 1.25 and 1.35 s after the closing tap. The further
  // second below gives it time to reach its place.
  t.seconds(0.1f);
  EXPECT_TRUE(obj("Next").button->enabled);
  EXPECT_TRUE(has("Next", "ButtonEffect"));
  t.seconds(1.0f);
  EXPECT_NEAR(pos("Next").x, 3.42f, 1e-3);
  EXPECT_NEAR(pos("Next").y, -2.14f, 1e-3);
}

TEST_P(Emptying, AnItemLetGoShortGoesHomeWithItsSortingAndPulsesOn) {
  openAndBringBasket();
  engine::GameObject& it = obj("item1");
  engine::Vec3 rest = t->hierarchy().position(it);
  int restSorting = it.sprite->sorting;
  // If the item rested at 60 already, neither the rise while held nor the return to the old
  // sorting would prove anything.
  ASSERT_NE(restSorting, 60);
  pressAt(rest);
  // x -1.0 is right of the basket's border at -2.51, so the item is held but not taken.
  moveTo({-1.0f, -1.0f, 0});
  EXPECT_EQ(it.sprite->sorting, 60);
  EXPECT_NEAR(pos("item1").z, -6, 1e-4);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 1);
  EXPECT_NEAR(pos("Arrow").x, -3.35f, 1e-4) << "the arrow moves over the basket";
  // Read while the item is held and compared twice: unchanged after five held frames, changed five
  // frames after letting go.
  float heldScale = it.localScale.x;
  t.frames(5);
  EXPECT_FLOAT_EQ(it.localScale.x, heldScale) << "the pulse is frozen while held";

  release();
  EXPECT_NEAR(pos("item1").x, rest.x, 1e-4);
  EXPECT_NEAR(pos("item1").y, rest.y, 1e-4);
  EXPECT_NEAR(pos("item1").z, rest.z, 1e-4);
  EXPECT_EQ(it.sprite->sorting, restSorting);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 0);
  EXPECT_FLOAT_EQ(alpha("item1"), 1);
  EXPECT_TRUE(has("item1", "ScaleBtnEffect"));
  t.frames(5);
  EXPECT_NE(it.localScale.x, heldScale) << "the pulse goes on";
  EXPECT_EQ(script().counter, 1);

  // The trip home must leave the item's drag and collider working, so a second drag into the
  // basket still counts.
  dragItem(1);
  EXPECT_EQ(script().counter, 2) << "it can still be taken afterwards";
}

TEST_P(Emptying, AnItemOnTheBasketsBorderIsNotTaken) {
  openAndBringBasket();
  engine::GameObject& it = obj("item1");
  pressAt(pos("item1"));
  moveTo({-1.5f, -1.4f, 0});
  // Pick the pointer offset that puts the held item exactly on the border.
  auto& in = t->input();
  // A reference into the live drag component. It must not be used once the item is taken, since
  // taking removes the drag. The last use is in the arguments of the move below, which are worked
  // out before that move runs.
  engine::Vec3& offset = it.get<game::DragMechanic>()->offset;
  in.pointer = t->viewport().worldToScreen({-2.51f, -1.4f, 0});
  // In floats, x + (-2.51 - x) need not give exactly -2.51. The pointer is nudged right by one
  // representable value at a time, up to 64 times, until the sum is exact; 1e9 just gives the
  // direction. No frame runs during the search, so the drag sees just the final pair.
  for (int i = 0; i < 64; ++i, in.pointer.x = std::nextafter(in.pointer.x, 1e9f)) {
    float x = t->viewport().screenToWorld(in.pointer).x;
    offset.x = -2.51f - x;
    if (x + offset.x == -2.51f) break;
  }
  // With no vertical offset the item sits at the pointer's y, -1.4, well inside the basket's
  // height, so x alone decides.
  offset.y = 0;
  t.frames(1);
  // Exact equality on purpose: a value merely near the border could not tell a strict comparison
  // from one that includes the border.
  ASSERT_EQ(pos("item1").x, -2.51f);
  EXPECT_FLOAT_EQ(alpha("item1"), 1);
  EXPECT_EQ(script().counter, 1);
  EXPECT_NE(it.get<game::DragMechanic>(), nullptr);

  // Subtracting the offset puts the item, not the pointer, at x -2.53, which is 0.02 inside the
  // border.
  moveTo({-2.53f - offset.x, -1.4f - offset.y, 0}, 1);
  EXPECT_FLOAT_EQ(alpha("item1"), 0) << "a hair inside, it is taken while still held";
  EXPECT_FLOAT_EQ(alpha("item1a"), 1);
  EXPECT_EQ(script().counter, 2);
  release();
  EXPECT_FLOAT_EQ(alpha("item1"), 0) << "letting go afterwards does nothing to it";
  // The taken item stays a child of the basket, which is how it leaves the scene with it.
  EXPECT_EQ(it.parent, obj("Basket").id);
}

TEST_P(Emptying, TheFourthItemShowsNext) {
  openAndBringBasket();
  // Three drags take the counter from 1 to 4 and Next must still be asleep. The threshold is the
  // fourth item for every fridge, whether it holds 15 or 29.
  for (int n = 1; n <= 3; ++n) dragItem(n);
  EXPECT_EQ(script().counter, 4);
  EXPECT_FALSE(obj("Next").button->enabled);
  EXPECT_FALSE(has("Next", "ButtonEffect"));
  dragItem(4);
  EXPECT_TRUE(obj("Next").button->enabled);
  EXPECT_TRUE(has("Next", "ButtonEffect"));
  t.seconds(1.1f);
  EXPECT_NEAR(pos("Next").x, 3.42f, 1e-3);
  EXPECT_NEAR(pos("Next").y, -2.14f, 1e-3);
}

TEST_P(Emptying, DraggingEveryItemFillsTheBasketAndSendsItOut) {
  openAndBringBasket();
  for (int n = 1; n <= fridge().items; ++n) {
    ASSERT_EQ(script().counter, n);
    ASSERT_NE(obj(item(n)).behaviour(fridge().drag), nullptr) << item(n);
    // After the last item there is no next one, and `obj` would report the missing name as a
    // failure.
    if (n < fridge().items) {
      ASSERT_EQ(obj(item(n + 1)).behaviour(fridge().drag), nullptr) << "one at a time";
    }
    dragItem(n);
    EXPECT_FLOAT_EQ(alpha(item(n)), 0);
    EXPECT_FLOAT_EQ(alpha(item(n) + "a"), 1);
  }
  EXPECT_EQ(script().counter, fridge().items + 1);
  EXPECT_EQ(t.sink.count({"items Removed"}), 1);
  EXPECT_EQ(t.sink.count({"in req"}), fridge().items);
  t.seconds(2.6f);
  EXPECT_NEAR(pos("Basket").x, -7.37f, 1e-3);
  // A taken item is placed at about -3.3 relative to the basket, so with the basket at -7.37 it
  // ends near -10.67. The visible copy, checked next, stays close to the basket's own centre.
  EXPECT_LT(pos(item(fridge().items)).x, -10) << "the basket carries the items out";
  EXPECT_NEAR(pos(item(fridge().items) + "a").x, -7.37f, 1.2f);
  tap("Fridge");
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().closedFrame);
  t.seconds(2.4f);
  EXPECT_NEAR(pos("Next").x, 3.42f, 1e-3);
  EXPECT_EQ(obj("Next").get<game::ButtonEffect>() != nullptr, true);
}

TEST_P(Emptying, NextLeavesThroughTheLoadingScreenWhateverIsLeftInTheFridge) {
  openAndBringBasket();
  for (int n = 1; n <= 4; ++n) dragItem(n);
  // Next needs about a second to slide in, and the tap aims at its collider, so it should have
  // come to rest first.
  t.seconds(1.1f);
  tap("Next");
  EXPECT_EQ(game::GameManager::Instance(*t).SelectionJ, 7);
  // The tap loads scene 2 first, while `SelectionJ` holds the scene to follow. Scene 7 must be
  // reached within the 4.8 s below.
  EXPECT_EQ(t->scenes().index(), 2);
  t.seconds(4.8f);
  EXPECT_EQ(t->scenes().index(), 7);
}

TEST_P(Emptying, OnlyTheFirstAndThirdFridgesForceLandscape) {
  // Set after the scene has loaded, so passing needs the orientation to be forced again during a
  // running frame and not just at load. Scene 5 must leave the value alone.
  t->device().flags().orientation = "Portrait";
  t.frames(1);
  EXPECT_EQ(t->device().flags().orientation, fridge().scene == 5 ? "Portrait" : "LandscapeLeft");
}

// The script name becomes the test's suffix. GoogleTest needs these to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fridges, Emptying, ::testing::ValuesIn(FRIDGES),
                         [](const auto& param) { return std::string(param.param.script); });

// Stands in for the emptying script: counts the item drags' calls to its step.
class StubIndoor : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(StubIndoor)
  std::span<const engine::StepEntry> steps() const override {
    // The table is static because the returned span only points at it. The entry's text must stay
    // "AddDragItems", the name by which the step is called.
    static constexpr engine::StepEntry table[] = {engine::step<&StubIndoor::AddDragItems>("AddDragItems")};
    return table;
  }
  void AddDragItems() { ++calls; }
  int calls = 0;
};

// Gives one JSON object with no comma after it, so the caller supplies the separators. The alpha
// goes in as the fourth tint value.
std::string sprite(const std::string& name, float alpha) {
  return R"({"name":")" + name + R"(","sprite":{"image":"Arrow","tint":[1,1,1,)" + std::to_string(alpha) +
         "]}}";
}

// The basket's end of the emptying around one item: the item resting at (x, y), the basket, Next, the copy,
// the sounds and particles, and a stand-in script on the object named after the fridge's script.
std::string itemScene(const char* script, const std::string& item, float x, float y) {
  // Builds a bare list of objects in which everything after the first brings its own leading
  // comma. The basket stands where it comes to rest in the real scenes. The item's sorting of 7
  // differs from the held 60, and its 1 by 1 collider accepts a press up to 0.5 from its centre.
  std::string s =
      sprite("Arrow", 0) + R"(,{"name":"Basket","pos":[-3.28,-2.2,0]},)" + R"({"name":")" + script +
      R"(","scripts":["StubIndoor"]},)" +
      R"({"name":"Next","pos":[7,-2.14,0],"sprite":{"image":"Arrow"},"button":{"target":"Next","step":"x","enabled":false}},)" +
      sprite(item + "a", 0) + R"(,{"name":")" + item + R"(","tag":"Items","pos":[)" + std::to_string(x) +
      "," + std::to_string(y) + R"(,3],"sprite":{"image":"Arrow","sorting":7},"collider":{"box":[1,1]}})";
  // Every sound and particle name the cases expect has to exist here, because which ones play
  // depends on the item.
  for (const char* n : {"click", "task", "task1", "task2", "task3", "task4", "task5"})
    s += R"(,{"name":")" + std::string(n) + R"(","sound":{"clip":"click"}})";
  for (const char* n : {"Particle1", "Particle2", "Particle3", "Particle4"})
    s += R"(,{"name":")" + std::string(n) + R"(","particles":{}})";
  return s;
}

class BasketDrops : public testing_support::PointerWorld {
 protected:
  void addTypes(engine::Registry& r) override { r.add<StubIndoor>(); }
  // The item gets its fridge's drag and a pulse as the emptying gives them, before the first frame.
  void load(const char* script, const std::string& item, float x, float y) {
    loadObjects(itemScene(script, item, x, y));
    // A fatal failure inside `loadObjects` returns from that function alone. Without this check
    // the lines below would go on to look up objects that were never made.
    if (HasFatalFailure()) return;
    ASSERT_NE(game::attachItemDrag(w(), obj(item), game::emptyingFridge(script), obj(script).id), nullptr);
    w().add<game::ScaleBtnEffect>(obj(item));
    box->frames(1);
  }
  int calls(const char* script) { return obj(script).get<StubIndoor>()->calls; }
};

TEST_F(BasketDrops, ItemReachingTheBasketIsTakenWhileHeld) {
  struct Case {
    const char* script;
    const char* item;
    const char* particle;
    const char* sound;  // besides "task"; null for none
  };
  const Case cases[] = {
      {"Indoor", "item29", "Particle3", "task5"},  {"Indoor", "item18", "Particle4", "task1"},
      {"Indoor2", "item1", "Particle1", nullptr},  {"Indoor2", "item15", "Particle1", "task2"},
      {"Indoor3", "item25", "Particle4", "task1"}, {"Indoor3", "item8", "Particle1", "task5"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.script) + " " + k.item);
    fresh();
    load(k.script, k.item, 0, 1);
    std::string item = k.item;
    const std::string_view type = game::emptyingFridge(k.script).dragType;
    // Pressing 0.2 right of the item's centre keeps that grip: the item stays 0.2 left of the
    // pointer for the whole drag.
    press(0.2f, 1);
    EXPECT_EQ(obj(item).sprite->sorting, 60);
    EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 1);
    EXPECT_NEAR(pos("Arrow").x, -3.35, 1e-4);
    EXPECT_TRUE(box->sink.has({R"("name":"click")", R"("action":"play")"}));
    moveTo(-1, 0);
    EXPECT_NEAR(pos(item).z, -6, 1e-5);
    EXPECT_EQ(box->sink.count({"in req"}), 0);
    // Drops the click and everything else logged so far, so that the sound count below covers the
    // taking alone: "task", plus one more where the case names a sound.
    box->sink.lines.clear();

    // The item arrives at -3.2 - 0.2 = -3.4, y -1.09, inside the basket, and is taken with the
    // pointer still down. Its place in the basket is then a fixed one, not the spot where it was
    // dropped.
    moveTo(-3.2f, -1.09f);
    EXPECT_EQ(box->sink.count({"in req"}), 1);
    EXPECT_EQ(obj(item).parent, obj("Basket").id);
    EXPECT_NEAR(obj(item).localPos.x, -3.3, 1e-5);
    EXPECT_NEAR(obj(item).localPos.y, -1.8, 1e-5);
    EXPECT_FLOAT_EQ(obj(item).alpha(), 0);
    EXPECT_FLOAT_EQ(obj(item + "a").alpha(), 1);
    EXPECT_FLOAT_EQ(obj("Arrow").sprite->tint.r, 0);
    EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 0);
    EXPECT_EQ(obj(item).behaviour(type), nullptr);
    EXPECT_EQ(obj(item).get<game::ScaleBtnEffect>(), nullptr);
    EXPECT_EQ(calls(k.script), 1);
    EXPECT_TRUE(box->sink.has({R"("name":"task")", R"("action":"play")"}));
    EXPECT_TRUE(box->sink.has({R"("name":")" + std::string(k.particle) + '"', R"("action":"play")"}));
    EXPECT_EQ(box->sink.count({R"("type":"sound")"}), k.sound ? 2 : 1);
    if (k.sound) {
      EXPECT_TRUE(box->sink.has({R"("name":")" + std::string(k.sound) + '"'}));
    }
    EXPECT_FALSE(box->sink.has({"error"}));

    // Let go afterwards: nothing more happens to it; it grows back to full size in the basket.
    engine::Vec3 taken = pos(item);
    // The pointer moves far away while still pressed. The item must not follow, and the later
    // release must not send the step a second time.
    moveTo(2, 2);
    release();
    box->seconds(0.5f);
    EXPECT_NEAR(pos(item).x, taken.x, 1e-5);
    EXPECT_NEAR(w().hierarchy().lossyScale(obj(item)).x, 1, 1e-4);
    EXPECT_EQ(calls(k.script), 1);
  }
}

TEST_F(BasketDrops, BasketTakesOnlyItsOwnItemsAndOnlyStrictlyInside) {
  struct Case {
    const char* script;
    const char* item;
    // For example, rest -2.51, press -2.45 and to -2.46 end at -2.46 - 0.06 = -2.52, just inside
    // the right border. The rows with foreign names end at (-2.66, -1.7), well inside, so the name
    // alone keeps those items out.
    engine::Vec2 rest, press, to;  // the item ends at to - (press - rest)
    bool taken;
  };
  // The basket is x in (-4.41, -2.51), y in (-2.19, -0.63). An item left where it was pressed stays exactly
  // at its rest, so resting it on a border tests the border itself.
  const Case cases[] = {
      {"Indoor", "item5", {-2.51f, -1.2f}, {-2.45f, -1.2f}, {-2.45f, -1.2f}, false},  // right border
      {"Indoor", "item5", {-2.51f, -1.2f}, {-2.45f, -1.2f}, {-2.46f, -1.2f}, true},
      {"Indoor", "item5", {-4.41f, -1.2f}, {-4.35f, -1.2f}, {-4.35f, -1.2f}, false},  // left border
      {"Indoor", "item5", {-4.41f, -1.2f}, {-4.35f, -1.2f}, {-4.34f, -1.2f}, true},
      {"Indoor", "item5", {-3.5f, -2.19f}, {-3.5f, -2.1f}, {-3.5f, -2.1f}, false},  // bottom border
      {"Indoor", "item5", {-3.5f, -2.19f}, {-3.5f, -2.1f}, {-3.5f, -2.09f}, true},
      {"Indoor", "item5", {-3.5f, -0.63f}, {-3.5f, -0.6f}, {-3.5f, -0.6f}, false},  // top border
      {"Indoor", "item5", {-3.5f, -0.63f}, {-3.5f, -0.6f}, {-3.5f, -0.61f}, true},
      {"Indoor2", "item16", {-2.51f, 0.5f}, {-2.45f, 0.5f}, {-2.6f, -1.7f}, false},  // not its fridge's item
      {"Indoor3", "item26", {-2.51f, 0.5f}, {-2.45f, 0.5f}, {-2.6f, -1.7f}, false},
      {"Indoor3", "itemX", {-2.51f, 0.5f}, {-2.45f, 0.5f}, {-2.6f, -1.7f}, false},  // not a numbered item
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.script) + " " + k.item + " resting at " + std::to_string(k.rest.x) + "," +
                 std::to_string(k.rest.y) + " to " + std::to_string(k.to.x) + "," + std::to_string(k.to.y));
    fresh();
    load(k.script, k.item, k.rest.x, k.rest.y);
    const std::string_view type = game::emptyingFridge(k.script).dragType;
    press(k.press.x, k.press.y);
    moveTo(k.to.x, k.to.y);
    // These rows test the border itself, so the item must be at its rest to the last bit. Rows
    // that do move are not compared exactly, since the offset arithmetic rounds.
    if (k.to.x == k.press.x && k.to.y == k.press.y) {
      ASSERT_EQ(pos(k.item).x, k.rest.x);
      ASSERT_EQ(pos(k.item).y, k.rest.y);
    }
    EXPECT_EQ(box->sink.count({"in req"}), k.taken ? 1 : 0);
    // The drag goes away exactly when the item is taken, so its absence must match `taken` in both
    // directions.
    EXPECT_EQ(obj(k.item).behaviour(type) == nullptr, k.taken);
    release();
    bool ours = std::string(k.item) == "item5";
    // Names the basket does not take are not sent home either.
    if (!k.taken) {
      // A refused item5 returns to its rest height, while a foreign item stays where it was let
      // go, at y -1.7 instead of 0.5.
      EXPECT_NEAR(pos(k.item).y, ours ? k.rest.y : k.to.y, 1e-4);
    }
  }
}

}  // namespace
