// The three fridge-emptying scenes on the game's own content: opening, the basket's round trip, closing,
// Next.
#include "scenes/emptying.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/wiring.h"
#include "common/effects.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "interaction/drag.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

struct Fridge {
  int scene;
  const char* script;
  int items;
  int sides;
  const char* openFrame;
  const char* closedFrame;
  const char* drag;
};

const Fridge FRIDGES[] = {
    {4, "Indoor", 29, 7, "Fridge1Front", "Fridge1", "IndoorDrag"},
    {5, "Indoor2", 15, 3, "Fridge2Front", "Fridge2", "IndoorDrag2"},
    {6, "Indoor3", 25, 4, "Fridge3Front", "Fridge3", "IndoorDrag3"},
};

class Emptying : public ::testing::TestWithParam<Fridge> {
 protected:
  void SetUp() override {
    auto& gm = game::GameManager::Instance(*t);
    gm.Fridge1 = fridge().scene == 4;
    gm.Fridge2 = fridge().scene == 5;
    gm.Fridge3 = fridge().scene == 6;
    ASSERT_TRUE(t->scenes().loadTable());
    ASSERT_TRUE(t->loadSceneNow(fridge().scene));
    t.frames(1);
  }

  void TearDown() override {
    for (const auto& l : t.sink.lines) EXPECT_EQ(l.find("\"level\":\"error\""), std::string::npos) << l;
  }

  const Fridge& fridge() const { return GetParam(); }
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
  int played(const char* kind, const char* name) {
    return t.sink.count(
        {"\"type\":\"" + std::string(kind) + "\"", "\"name\":\"" + std::string(name) + "\"", "play"});
  }

  void pressAt(engine::Vec3 world) { t.pressAt(world); }
  void release() { t.release(); }
  void moveTo(engine::Vec3 world, int frames = 10) { t.moveTo(world, frames); }
  // Picks the item up at its centre and lets go over `to`.
  void dragItem(int n, engine::Vec3 to = {-3.4f, -1.3f, 0}) {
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

  void openAndBringBasket() {
    tap("Fridge");
    t.seconds(2.6f);
  }
  // Stands in for the item drag taking the current item: out of sight and out of the pointer's way, then on.
  void takeItem() {
    engine::GameObject& it = obj(item(script().counter));
    it.setAlpha(0);
    it.setCollider(false);
    t->sendStep(obj(fridge().script).id, "AddDragItems");
  }
  void emptyAll() {
    openAndBringBasket();
    for (int n = 1; n <= fridge().items; ++n) takeItem();
    t.seconds(2.6f);
  }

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
  EXPECT_FLOAT_EQ(alpha("side" + std::to_string(fridge().sides)), 0);
  for (int n = 1; n <= fridge().items; ++n) {
    EXPECT_FLOAT_EQ(alpha(item(n)), 0) << item(n);
    EXPECT_FLOAT_EQ(alpha(item(n) + "a"), 0) << item(n);
    EXPECT_EQ(obj(item(n)).tag, "Items");
  }
  EXPECT_EQ(t->objects().findAny(item(fridge().items + 1)), nullptr);
}

TEST_P(Emptying, ATapOverAHiddenItemStillOpensTheFridge) {
  tapAt(pos("item1"));
  EXPECT_FALSE(script().a1);
  EXPECT_EQ(obj("Fridge").sprite->frame, fridge().openFrame);
}

TEST_P(Emptying, OpeningShowsTheInsideThenTheBasketComesAndTheFirstItemPulses) {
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

  t.seconds(1.45f);
  EXPECT_NEAR(pos("Basket").x, -7.37f, 1e-3) << "the basket waits 1.5 s";
  EXPECT_EQ(script().counter, 0);
  t.seconds(0.55f);
  EXPECT_NEAR(pos("Basket").x, (-7.37f + -3.28f) / 2, 0.1f) << "and takes 1 s, linear";
  t.seconds(0.6f);
  EXPECT_NEAR(pos("Basket").x, -3.28f, 1e-3);
  EXPECT_NEAR(pos("Basket").y, -2.2f, 1e-3);
  EXPECT_EQ(script().counter, 1);
  EXPECT_TRUE(has("item1", "ScaleBtnEffect"));
  EXPECT_TRUE(obj("item1").collider->enabled);
  EXPECT_FALSE(has("item2", "ScaleBtnEffect"));
  EXPECT_FALSE(obj("item2").collider->enabled);
}

TEST_P(Emptying, TheBasketLeavesOnlyAfterTheLastItemAndTheFridgeTapCloses) {
  openAndBringBasket();
  const int last = fridge().items;
  for (int n = 2; n <= last; ++n) takeItem();
  EXPECT_EQ(script().counter, last);
  EXPECT_TRUE(has(item(last), "ScaleBtnEffect"));
  EXPECT_FALSE(t.sink.has({"items Removed"}));

  takeItem();
  EXPECT_EQ(script().counter, last + 1);
  EXPECT_EQ(t.sink.count({"\"type\":\"log\"", "items Removed"}), 1);
  t.seconds(1.45f);
  EXPECT_NEAR(pos("Basket").x, -3.28f, 1e-3) << "the basket waits 1.5 s";
  EXPECT_EQ(played("sound", "task1"), 0);
  t.seconds(0.1f);
  EXPECT_EQ(played("sound", "task1"), 1);
  EXPECT_EQ(played("particles", "Particle1"), 1);
  EXPECT_EQ(played("particles", "Particle2"), 1);
  EXPECT_FALSE(script().a2);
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
  EXPECT_NEAR(pos("Fridge").x, open.x - 0.75f, 1e-4);
}

TEST_P(Emptying, NextComesAfterClosing) {
  emptyAll();
  tap("Fridge");
  t.seconds(1.25f);
  EXPECT_FALSE(obj("Next").button->enabled);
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
  ASSERT_NE(restSorting, 60);
  pressAt(rest);
  moveTo({-1.0f, -1.0f, 0});
  EXPECT_EQ(it.sprite->sorting, 60);
  EXPECT_NEAR(pos("item1").z, -6, 1e-4);
  EXPECT_FLOAT_EQ(alpha("Arrow"), 1);
  EXPECT_NEAR(pos("Arrow").x, -3.35f, 1e-4) << "the arrow moves over the basket";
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
  engine::Vec3& offset = it.get<game::DragMechanic>()->offset;
  in.pointer = t->viewport().worldToScreen({-2.51f, -1.4f, 0});
  for (int i = 0; i < 64; ++i, in.pointer.x = std::nextafter(in.pointer.x, 1e9f)) {
    float x = t->viewport().screenToWorld(in.pointer).x;
    offset.x = -2.51f - x;
    if (x + offset.x == -2.51f) break;
  }
  offset.y = 0;
  t.frames(1);
  ASSERT_EQ(pos("item1").x, -2.51f);
  EXPECT_FLOAT_EQ(alpha("item1"), 1);
  EXPECT_EQ(script().counter, 1);
  EXPECT_NE(it.get<game::DragMechanic>(), nullptr);

  moveTo({-2.53f - offset.x, -1.4f - offset.y, 0}, 1);
  EXPECT_FLOAT_EQ(alpha("item1"), 0) << "a hair inside, it is taken while still held";
  EXPECT_FLOAT_EQ(alpha("item1a"), 1);
  EXPECT_EQ(script().counter, 2);
  release();
  EXPECT_FLOAT_EQ(alpha("item1"), 0) << "letting go afterwards does nothing to it";
  EXPECT_EQ(it.parent, obj("Basket").id);
}

TEST_P(Emptying, TheFourthItemShowsNext) {
  openAndBringBasket();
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
  t.seconds(1.1f);
  tap("Next");
  EXPECT_EQ(game::GameManager::Instance(*t).SelectionJ, 7);
  EXPECT_EQ(t->scenes().index(), 2);
  t.seconds(4.8f);
  EXPECT_EQ(t->scenes().index(), 7);
}

TEST_P(Emptying, OnlyTheFirstAndThirdFridgesForceLandscape) {
  t->device().flags().orientation = "Portrait";
  t.frames(1);
  EXPECT_EQ(t->device().flags().orientation, fridge().scene == 5 ? "Portrait" : "LandscapeLeft");
}

INSTANTIATE_TEST_SUITE_P(Fridges, Emptying, ::testing::ValuesIn(FRIDGES),
                         [](const auto& param) { return std::string(param.param.script); });

}  // namespace
