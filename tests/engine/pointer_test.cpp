// Pointer routing: which object a press lands on, and what it then gets.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::logged;
using testing_support::loggedCount;
using testing_support::probeLog;

class PointerTest : public testing_support::ProbeTest {};

TEST_F(PointerTest, PointerGoesToTheTopmostColliderAndButtonsFireOnlyOverThemselves) {
  // Low and High overlap at the centre; High sorts above. Right is alone at x 3.
  load(R"({"name":"Main Camera","camera":{}},
          {"name":"Low","pos":[0,0,0],"sprite":{"image":"square","sorting":1},"collider":{"box":[2,2]},"scripts":["Probe"]},
          {"name":"High","pos":[0.5,0,0],"sprite":{"image":"square","sorting":5},"collider":{"box":[2,2]},
           "button":{"target":"Right","step":"ping"},"scripts":["Probe"]},
          {"name":"Right","pos":[3,0,0],"collider":{"box":[1,1]},"button":{"target":"Low","step":"ping"},
           "scripts":["Probe"]})");
  tw.frames(1);
  auto& in = tw->input();
  auto at = [&](float x, float y) { return tw->viewport().worldToScreen({x, y, 0}); };
  probeLog().clear();
  in.pointer = at(0.2f, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  tw.frames(1);
  in.pointerDown = false, in.released = true;
  tw.frames(1);
  EXPECT_EQ(logged("High."), (std::vector<std::string>{"High.down", "High.update", "High.drag", "High.update",
                                                       "High.up", "High.update"}));
  EXPECT_EQ(logged("Right.ping"), (std::vector<std::string>{"Right.ping"}));
  EXPECT_TRUE(logged("Low.down").empty());
  // Released elsewhere: up is still delivered, the button does not fire.
  probeLog().clear();
  in.pointer = at(0.2f, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  in.pointer = at(3, 0), in.pointerDown = false, in.released = true;
  tw.frames(1);
  EXPECT_EQ(loggedCount("High.up"), 1u);
  EXPECT_TRUE(logged("Right.ping").empty());
  EXPECT_TRUE(logged("Low.ping").empty()) << "the button under the release was never pressed";
  EXPECT_TRUE(logged("Right.down").empty());
  // A disabled collider takes no press; the one beneath it does.
  tw->objects().find("High")->setCollider(false);
  probeLog().clear();
  in.pointer = at(0.2f, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  EXPECT_EQ(logged("Low.down").size(), 1u);
  in.pointerDown = false, in.released = true;
  tw.frames(1);
  // A collider on an object scaled to nothing, as in a closed pop-up, covers no point: the press goes
  // beneath.
  tw->objects().find("High")->setCollider(true);
  tw->objects().find("High")->localScale = {0, 0, 1};
  probeLog().clear();
  in.pointer = at(3, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  EXPECT_EQ(logged("Right.down").size(), 1u);
  EXPECT_TRUE(logged("High.down").empty());
}

TEST_F(PointerTest, OverlappingCollidersAreRankedBySortingThenDepthThenSceneOrder) {
  struct Case {
    int sortingFirst, sortingSecond;
    float zFirst, zSecond;
    bool uiFirst;
    const char* hit;
  };
  // "First" is built before "Second"; both cover the point pressed. Nearer means a smaller z.
  const Case cases[] = {
      {1, 5, 0, 0, false, "Second"},   // higher sorting
      {5, 1, 0, 0, false, "First"},    // higher sorting, built earlier
      {5, 1, 2, -2, false, "First"},   // sorting beats depth
      {0, 0, -1, 0, false, "First"},   // same sorting: the nearer one
      {0, 0, 0, -1, false, "Second"},  // same sorting: the nearer one
      {0, 0, 0, 0, false, "Second"},   // a tie: the later in scene order
      {0, 9, 0, -5, true, "First"},    // a UI button is over every sprite
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("expect ") + k.hit + " for sortings " + std::to_string(k.sortingFirst) + "/" +
                 std::to_string(k.sortingSecond) + " z " + std::to_string(k.zFirst) + "/" +
                 std::to_string(k.zSecond));
    probeLog().clear();
    auto part = [](int sorting, bool ui) {
      return ui ? std::string(R"("uiButton":{"size":[2,2],"target":"First","step":"ping"})")
                : R"("sprite":{"image":"square","sorting":)" + std::to_string(sorting) +
                      R"(},"collider":{"box":[2,2]})";
    };
    load(R"({"name":"First","pos":[0,0,)" + std::to_string(k.zFirst) + "]," +
         part(k.sortingFirst, k.uiFirst) + R"(,"scripts":["Probe"]},{"name":"Second","pos":[0.5,0,)" +
         std::to_string(k.zSecond) + "]," + part(k.sortingSecond, false) + R"(,"scripts":["Probe"]})");
    tw.frames(1);
    tw.pressAt({0.2f, 0, 0});
    EXPECT_EQ(logged(std::string(k.hit) + ".down").size(), 1u);
    EXPECT_EQ(loggedCount("First.down") + loggedCount("Second.down"), 1u);
    tw.release();
  }
}

TEST_F(PointerTest, ACollidersShapeTurnsAndScalesWithItsObject) {
  // A 4 x 0.5 bar, turned upright and doubled: it covers (0, 3.5) and not (1.5, 0).
  load(R"({"name":"Bar","rot":90,"scale":[2,2,1],"collider":{"box":[4,0.5]},"scripts":["Probe"]})");
  tw.frames(1);
  for (auto [x, y, hit] : {std::tuple{0.0f, 3.5f, true}, std::tuple{1.5f, 0.0f, false}}) {
    probeLog().clear();
    tw.pressAt({x, y, 0});
    tw.release();
    EXPECT_EQ(loggedCount("Bar.down"), hit ? 1u : 0u) << x << "," << y;
  }
}

}  // namespace
