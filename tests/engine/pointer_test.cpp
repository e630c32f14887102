// Pointer routing: which object a press lands on, and what it then gets.
#include <gtest/gtest.h>

#include <string>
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
          {"name":"Right","pos":[3,0,0],"collider":{"box":[1,1]},"scripts":["Probe"]})");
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
  EXPECT_TRUE(logged("Right.down").empty());
  // A disabled collider takes no press; the one beneath it does.
  tw->objects().find("High")->setCollider(false);
  probeLog().clear();
  in.pointer = at(0.2f, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  EXPECT_EQ(logged("Low.down").size(), 1u);
}

}  // namespace
