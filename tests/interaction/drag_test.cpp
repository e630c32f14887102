// The drag mechanic and its members: pointer offset kept, follow only while held, drop back to rest, and the
// rows and callback a scene hands an item, a part or a sticker as it attaches the drag.
#include "interaction/drag.h"

#include <gtest/gtest.h>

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

std::string sprite(const char* name, std::string extra = "", float alpha = 1) {
  return std::string(R"({"name":")") + name + R"(","sprite":{"image":"Arrow","tint":[1,1,1,)" +
         std::to_string(alpha) + "]}" + extra + "}";
}

class DragTest : public testing_support::PointerWorld {
 protected:
  void load(const std::string& objects) {
    loadObjects(objects);
    if (HasFatalFailure()) return;
    box->frames(1);
  }
  void loadItem(const char* type, const std::string& item, float x, float y);
  int called = 0;  // the callback the test's rows came with
};

// The tool scene: three spots, the two arrows, and one tool resting at (3, 0.5, 2) with sorting 5.
std::string toolScene(const char* type, const char* name, float drop, float bubble, float water) {
  return sprite("Arrow", "", 1) + "," + sprite("Arrow1", "", 0) + "," + sprite("Drop", "", drop) + "," +
         sprite("Bubble", "", bubble) + "," + sprite("WaterDrop", "", water) + R"(,{"name":")" + name +
         R"(","pos":[3,0.5,2],"sprite":{"image":"Arrow","sorting":5},"collider":{"box":[1,1]},"scripts":[")" +
         type + R"(","ScaleBtnEffect"]})";
}

TEST_F(DragTest, ToolMembersDifferOnlyInGateSpotAndPickUpTest) {
  struct Case {
    const char* type;
    const char* tool;
    const char* spot;
    float alpha;
    bool shownAtPickUp, shownWhileHeld;
  };
  // Pick-up shows "Arrow1" at alpha >= 0 for the liquid and at <= 0 for the rest; follow always at >= 0.
  const Case cases[] = {
      {"LiquidDrag", "Liquid", "Drop", 0.5f, true, true},
      {"LiquidDrag", "Liquid", "Drop", -0.5f, false, false},
      {"BrushDrag", "Brush", "Bubble", 0.5f, false, true},
      {"BrushDrag", "Brush", "Bubble", -0.5f, true, false},
      {"BrushDrag", "Brush", "Bubble", 0, true, true},
      {"SprayDrag", "Spray", "WaterDrop", 0.5f, false, true},
      {"SprayDrag", "Spray", "WaterDrop", -1, true, false},
      {"ClothDrag", "Cloth", "WaterDrop", 1, false, true},
      {"ClothDrag", "Cloth", "WaterDrop", -0.5f, true, false},
      {"ClothDrag1", "Cloth", "Drop", 0.5f, false, true},
      {"ClothDrag1", "Cloth", "Drop", -0.5f, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.type) + " at " + std::to_string(k.alpha));
    // The other spots hold the opposite answer, so reading the wrong spot shows.
    float other = k.alpha >= 0 ? -1 : 1;
    auto a = [&](const char* s) { return std::string(s) == k.spot ? k.alpha : other; };
    fresh();
    load(toolScene(k.type, k.tool, a("Drop"), a("Bubble"), a("WaterDrop")));
    auto* drag = static_cast<game::DragMechanic*>(obj(k.tool).behaviour(k.type));
    ASSERT_NE(drag, nullptr);
    int moves = 0, downs = 0, ups = 0;
    drag->ActionMoveEvent.push_back([&] { ++moves; });
    drag->ActionDownEvent.push_back([&] { ++downs; });
    drag->ActionUpEvent.push_back([&] { ++ups; });
    box->frames(10);
    engine::Vec3 pulsed = w().hierarchy().lossyScale(obj(k.tool));

    // Picked up off centre: the tool stays put in the press frame, drawn on top, its pulse frozen.
    press(3.3f, 0.3f);
    EXPECT_NEAR(pos(k.tool).x, 3, 1e-4);
    EXPECT_NEAR(pos(k.tool).z, 2, 1e-4);
    EXPECT_EQ(obj(k.tool).sprite->sorting, 250);
    EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), k.shownAtPickUp ? 1 : 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(moves, 0);

    // Held still, follow runs anyway; moved, the grip offset holds and the depth is 0.
    box->frames(1);
    EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), k.shownWhileHeld ? 1 : 0);
    EXPECT_EQ(moves, 1);
    moveTo(-4.7f, -2.8f);
    EXPECT_NEAR(pos(k.tool).x, -5, 1e-4);
    EXPECT_NEAR(pos(k.tool).y, -2.6, 1e-4);
    EXPECT_NEAR(pos(k.tool).z, 0, 1e-6);
    EXPECT_EQ(moves, 2);
    EXPECT_NEAR(w().hierarchy().lossyScale(obj(k.tool)).x, pulsed.x, 1e-6);

    // Let go far from home: back to rest, depth and sorting in the same frame; the pulse goes on.
    w().device().flags().cursorVisible = false;
    release();
    EXPECT_NEAR(pos(k.tool).x, 3, 1e-4);
    EXPECT_NEAR(pos(k.tool).y, 0.5, 1e-4);
    EXPECT_NEAR(pos(k.tool).z, 2, 1e-4);
    EXPECT_EQ(obj(k.tool).sprite->sorting, 5);
    EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), 0);
    EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 0);
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(w().device().flags().cursorVisible);
    box->frames(3);
    EXPECT_NE(w().hierarchy().lossyScale(obj(k.tool)).x, pulsed.x);
  }
}

TEST_F(DragTest, ToolWorksFromTheWorkingPlaceItWasGivenNotTheSceneStart) {
  load(toolScene("SprayDrag", "Spray", 0, 0, 0));
  // The scene slides the tool in and only then attaches; the rest is where the slide ended.
  w().remove<game::SprayDrag>(obj("Spray"));
  box->frames(1);
  w().hierarchy().setPosition(obj("Spray"), {3.07f, 0.06f, 0});
  w().add<game::SprayDrag>(obj("Spray"));
  box->frames(1);
  press(3.07f, 0.06f);
  moveTo(0, 0);
  release();
  EXPECT_NEAR(pos("Spray").x, 3.07, 1e-4);
  EXPECT_NEAR(pos("Spray").y, 0.06, 1e-4);
}

TEST_F(DragTest, ToolOfAnotherNameMovesButStaysWhereDroppedWithoutArrowOrCallbacks) {
  load(toolScene("BrushDrag", "Broom", 0, 0, 0));
  auto* drag = obj("Broom").get<game::BrushDrag>();
  int calls = 0;
  for (auto* list : {&drag->ActionDownEvent, &drag->ActionMoveEvent, &drag->ActionUpEvent})
    list->push_back([&] { ++calls; });
  press(3, 0.5f);
  moveTo(1, 1);
  release();
  EXPECT_NEAR(pos("Broom").x, 1, 1e-4);
  EXPECT_NEAR(pos("Broom").y, 1, 1e-4);
  EXPECT_EQ(obj("Broom").sprite->sorting, 250);
  EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), 0);
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 1);
  EXPECT_EQ(calls, 0);
}

TEST_F(DragTest, DetachedWhileHeldTheToolGetsNoDrop) {
  load(toolScene("ClothDrag", "Cloth", 0, 0, 0));
  press(3, 0.5f);
  moveTo(0, 1);
  EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), 1);
  w().remove<game::ClothDrag>(obj("Cloth"));
  moveTo(-1, 1);
  release();
  EXPECT_NEAR(pos("Cloth").x, 0, 1e-4);
  EXPECT_EQ(obj("Cloth").sprite->sorting, 250);
  EXPECT_FLOAT_EQ(obj("Arrow1").alpha(), 1);
}

TEST_F(DragTest, AttachedWhileThePointerIsAlreadyDownTheToolWaitsForItsOwnPickUp) {
  load(toolScene("LiquidDrag", "Liquid", 0, 0, 0));
  w().remove<game::LiquidDrag>(obj("Liquid"));
  box->frames(1);
  // Grabbed during the slide-in, before the drag exists: it must not jump to the pointer.
  press(3.4f, 0.5f);
  w().add<game::LiquidDrag>(obj("Liquid"));
  moveTo(0, 0);
  release();
  EXPECT_NEAR(pos("Liquid").x, 3, 1e-4);
  EXPECT_EQ(obj("Liquid").sprite->sorting, 5);
  press(3.4f, 0.5f);
  moveTo(0, 0);
  EXPECT_NEAR(pos("Liquid").x, -0.4, 1e-4);
}

// A scene of the test's own around one item resting at (x, y): the basket object, Next, the copy, the sounds
// and particles, and no script for the drag to call.
std::string itemScene(const std::string& item, float x, float y) {
  std::string s =
      sprite("Arrow", "", 0) + R"(,{"name":"Basket","pos":[-3.28,-2.2,0]},)" +
      R"({"name":"Next","pos":[7,-2.14,0],"sprite":{"image":"Arrow"},"button":{"target":"Next","step":"x","enabled":false}},)" +
      sprite((item + "a").c_str(), "", 0) + R"(,{"name":")" + item + R"(","tag":"Items","pos":[)" +
      std::to_string(x) + "," + std::to_string(y) +
      R"(,3],"sprite":{"image":"Arrow","sorting":7},"collider":{"box":[1,1]}})";
  for (const char* n : {"click", "task", "task1", "task2", "task3", "task4", "task5"})
    s += R"(,{"name":")" + std::string(n) + R"(","sound":{"clip":"click"}})";
  for (const char* n : {"Particle1", "Particle2", "Particle3", "Particle4"})
    s += R"(,{"name":")" + std::string(n) + R"(","particles":{}})";
  return s;
}

// Its rows: four items' drops and a basket to the right, where the emptying has none.
constexpr game::ItemDrop DROPS[] = {
    {"Particle1", "task1"}, {"Particle2", ""}, {"Particle3", "task3"}, {"Particle4", "task4"}};
constexpr game::Basket BASKET{{1, 3, -2, 0}, 2, 1, 0.5f, 0.25f};

// The item gets the drag with the test's rows, counting its callback, and a pulse, as a scene would give
// them.
void DragTest::loadItem(const char* type, const std::string& item, float x, float y) {
  load(itemScene(item, x, y));
  auto* drag = static_cast<game::DragMechanic*>(w().addBehaviour(obj(item), type));
  drag->takeInto(DROPS, BASKET, [this] { ++called; });
  w().add<game::ScaleBtnEffect>(obj(item));
  box->frames(1);
}

TEST_F(DragTest, AnItemTakenIntoTheBasketItWasHandedCallsItsCallbackAndNoScript) {
  loadItem("IndoorDrag2", "item2", 0, 1);
  press(0.2f, 1);
  EXPECT_NEAR(pos("Arrow").x, 2, 1e-4);
  EXPECT_NEAR(pos("Arrow").y, 1, 1e-4);
  // Through the emptying's basket: not this drag's.
  moveTo(-3.2f, -1.09f);
  EXPECT_EQ(box->sink.count({"in req"}), 0);
  box->sink.lines.clear();

  moveTo(2.2f, -1);
  EXPECT_EQ(box->sink.count({"in req"}), 1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(obj("item2").parent, obj("Basket").id);
  EXPECT_NEAR(obj("item2").localPos.x, 0.5, 1e-5);
  EXPECT_NEAR(obj("item2").localPos.y, 0.25, 1e-5);
  EXPECT_TRUE(box->sink.has({R"("name":"Particle2")", R"("action":"play")"}));
  EXPECT_EQ(box->sink.count({R"("type":"sound")"}), 1) << "the second drop has no sound besides task";
  EXPECT_FALSE(box->sink.has({"error"}));
  release();
  EXPECT_EQ(called, 1);
}

TEST_F(DragTest, FourthItemBringsInNext) {
  loadItem("IndoorDrag", "item4", 0, 1);
  press(0, 1);
  moveTo(2, -1);
  EXPECT_TRUE(obj("Next").button->enabled);
  EXPECT_NE(obj("Next").get<game::ButtonEffect>(), nullptr);
  box->seconds(1.1f);
  EXPECT_NEAR(pos("Next").x, 3.42, 1e-3);
}

TEST_F(DragTest, ItemLetGoShortGoesHomeWithItsSortingAndPulse) {
  loadItem("IndoorDrag3", "item3", 0, 1);
  box->frames(10);
  press(0, 1);
  moveTo(-2, -1);
  engine::Vec3 frozen = w().hierarchy().lossyScale(obj("item3"));
  box->frames(2);
  EXPECT_NEAR(w().hierarchy().lossyScale(obj("item3")).x, frozen.x, 1e-6);
  release();
  EXPECT_NEAR(pos("item3").x, 0, 1e-4);
  EXPECT_NEAR(pos("item3").y, 1, 1e-4);
  EXPECT_NEAR(pos("item3").z, 3, 1e-4);
  EXPECT_EQ(obj("item3").sprite->sorting, 7);
  EXPECT_FLOAT_EQ(obj("Arrow").alpha(), 0);
  EXPECT_NE(obj("item3").get<game::IndoorDrag3>(), nullptr);
  box->frames(2);
  EXPECT_NE(w().hierarchy().lossyScale(obj("item3")).x, frozen.x);
  EXPECT_EQ(called, 0);
}

// A row of the test's own: a cue, a target right of the origin, one sound and a place under "Holder".
// A row of the test's own: a cue, a target right of the origin, one sound and a place under "Holder".
game::PartPlacement ownPart() {
  game::PartPlacement p;
  p.placesArrow = true, p.arrowX = 1, p.arrowY = 2, p.shown = "Arrow", p.hidden = "Cue";
  p.target = {0.5f, 1.5f, -0.5f, 0.5f};
  p.snapTints[0] = {"Cue", engine::Color{1, 0, 0, 1}};
  p.fx[0] = {game::FxVerb::PlaySound, "task"};
  p.parent = "Holder", p.localX = 0.1f, p.localY = 0.2f, p.sorting = 9;
  return p;
}

TEST_F(DragTest, APartAttachedWithARowOfItsOwnSnapsIntoItsTargetAndCallsItsCallbackNoScript) {
  load(
      sprite("Arrow", "", 0) + "," + sprite("Cue", "", 1) +
      R"(,{"name":"Holder","pos":[-1,1,0]},{"name":"task","sound":{"clip":"click"}},{"name":"click","sound":{"clip":"click"}},)" +
      R"({"name":"Spare","pos":[0,0,1],"sprite":{"image":"Arrow","sorting":3},"collider":{"box":[0.2,0.2]}})");
  auto* drag = w().add<game::ExteriorCleaningDrag>(obj("Spare"));
  drag->placeOn(ownPart(), [this] { ++called; });
  box->frames(1);
  press(0, 0);
  EXPECT_NEAR(pos("Arrow").x, 1, 1e-4);
  EXPECT_NEAR(pos("Arrow").y, 2, 1e-4);
  EXPECT_FLOAT_EQ(obj("Cue").alpha(), 0);
  moveTo(0.45f, 0);
  EXPECT_EQ(called, 0);
  moveTo(1, 0);
  EXPECT_EQ(box->sink.count({"in req"}), 1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(obj("Spare").parent, obj("Holder").id);
  EXPECT_NEAR(obj("Spare").localPos.x, 0.1, 1e-5);
  EXPECT_NEAR(obj("Spare").localPos.y, 0.2, 1e-5);
  EXPECT_EQ(obj("Spare").sprite->sorting, 9);
  EXPECT_EQ(obj("Cue").sprite->tint, (engine::Color{1, 0, 0, 1}));
  EXPECT_TRUE(box->sink.has({R"("name":"task")", R"("action":"play")"}));
  EXPECT_FALSE(box->sink.has({"error"}));
  release();
  EXPECT_EQ(called, 1);
}

TEST_F(DragTest, APartTheRepairDoesNotKnowOnlyFollowsAtTheHeldDepth) {
  load(
      R"({"name":"Arrow","sprite":{"image":"Arrow"}},{"name":"Spare","pos":[0,0,1],"sprite":{"image":"Arrow","sorting":3},"collider":{"box":[1,1]},"scripts":["ExteriorCleaningDrag"]})");
  press(0, 0);
  moveTo(0.5f, 0.5f);
  EXPECT_NEAR(pos("Spare").z, -2, 1e-5);
  EXPECT_EQ(obj("Spare").sprite->sorting, 3);
  release();
  EXPECT_NEAR(pos("Spare").x, 0.5, 1e-4);
}

// A sticker with an area of the test's own, left of the decoration's fridge, and a callback counting the
// follows inside it; there is no "PlaceButton" for the drag to wake.
TEST_F(DragTest, AStickerHandedAnAreaOfItsOwnIsKeptToItAndCallsItsCallbackInside) {
  game::GameManager::Instance(w()).Counter = 3;
  load(
      sprite("Arrow", "", 0) + "," + sprite("Arrow1", "", 1) +
      R"(,{"name":"click","sound":{"clip":"click"}},{"name":"S3","pos":[-4,0,0],"sprite":{"image":"Arrow","sorting":23},"collider":{"box":[0.5,0.5]}})");
  auto* drag = w().add<game::s5_Drag2>(obj("S3"));
  drag->keepTo({{-5, -2, -1, 1}, {-4.5f, -3, -0.5f, 0.5f}, -4, 2}, [this] { ++called; });
  box->frames(1);
  press(-4, 0);
  EXPECT_NEAR(pos("Arrow").x, -4, 1e-4);
  EXPECT_NEAR(pos("Arrow").y, 2, 1e-4);
  // On the decoration's fridge: outside this reach, held at its corner.
  moveTo(0, 0);
  EXPECT_NEAR(pos("S3").x, -2, 1e-5);
  EXPECT_NEAR(pos("S3").y, 0, 1e-5);
  EXPECT_EQ(called, 0);
  moveTo(-3.5f, 0.2f);
  moveTo(-3.6f, 0.1f);
  EXPECT_EQ(called, 2);
  EXPECT_TRUE(box->sink.has({"S 3 debug"}));
  EXPECT_EQ(obj("S3").sprite->sorting, 23);
  EXPECT_FALSE(box->sink.has({"error"}));
  release();
  EXPECT_EQ(called, 2);
}

TEST_F(DragTest, ThePlainToyFollowsTheFingerAndStaysWhereItIsLetGo) {
  load(
      R"({"name":"Toy","pos":[1,1,2],"sprite":{"image":"Arrow","sorting":4},"collider":{"box":[1,1]},"scripts":["Drag"]})");
  auto* drag = obj("Toy").get<game::Drag>();
  int downs = 0, moves = 0, ups = 0;
  drag->ActionDownEvent.push_back([&] { ++downs; });
  drag->ActionMoveEvent.push_back([&] { ++moves; });
  drag->ActionUpEvent.push_back([&] { ++ups; });
  press(1.2f, 1.1f);
  moveTo(-2, -1);
  EXPECT_NEAR(pos("Toy").x, -2.2, 1e-4);
  EXPECT_NEAR(pos("Toy").y, -1.1, 1e-4);
  EXPECT_NEAR(pos("Toy").z, 0, 1e-6);
  EXPECT_EQ(obj("Toy").sprite->sorting, 4);
  w().device().flags().cursorVisible = false;
  release();
  EXPECT_NEAR(pos("Toy").x, -2.2, 1e-4);
  EXPECT_TRUE(w().device().flags().cursorVisible);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(ups, 1);
}

}  // namespace
