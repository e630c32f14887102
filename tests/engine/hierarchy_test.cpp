// Transforms through the parent chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

class HierarchyTest : public testing_support::ProbeTest {};

TEST_F(HierarchyTest, ChildTransformFollowsParentPositionRotationAndScale) {
  load(R"({"name":"P","pos":[2,1,0],"rot":90,"scale":[2,2,1],"children":[{"name":"C","pos":[0.5,0,0]}]})");
  // Scale comes first, then rotation, then the offset: (0.5,0) doubles to (1,0), turns by 90 to
  // (0,1) and lands at (2,2) once (2,1) is added.
  engine::Vec3 p = tw->hierarchy().position(*tw->objects().find("C"));
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(tw->hierarchy().rotation(*tw->objects().find("C")), 90, 1e-4);
  EXPECT_NEAR(tw->hierarchy().lossyScale(*tw->objects().find("C")).x, 2, 1e-5);
  tw->hierarchy().setPosition(*tw->objects().find("C"), {0, 0, 0});
  EXPECT_NEAR(tw->objects().find("C")->localPos.x, -0.5, 1e-5);  // (2,1) back through rotation 90 and scale 2
  EXPECT_NEAR(tw->objects().find("C")->localPos.y, 1, 1e-5);
}

TEST_F(HierarchyTest, ReparentingKeepsTheWorldPoseUnlessToldNotTo) {
  load(
      R"({"name":"P","pos":[2,1,0],"rot":90,"scale":[2,2,1]},{"name":"C","pos":[3,1,0],"rot":30,"scale":[4,4,1]})");
  engine::GameObject& c = *tw->objects().find("C");
  engine::GameObject& p = *tw->objects().find("P");
  // Keeping the world pose means new local values: scale 4 / 2 = 2 and rotation 30 - 90 = -60. The
  // angle is expected signed, not as 300.
  tw->hierarchy().setParent(c, p.id);
  engine::Vec3 at = tw->hierarchy().position(c), scale = tw->hierarchy().lossyScale(c);
  EXPECT_NEAR(at.x, 3, 1e-5);
  EXPECT_NEAR(at.y, 1, 1e-5);
  EXPECT_NEAR(tw->hierarchy().rotation(c), 30, 1e-4);
  EXPECT_NEAR(scale.x, 4, 1e-5);
  EXPECT_NEAR(c.localScale.x, 2, 1e-5);
  EXPECT_NEAR(c.localRot, -60, 1e-4);
  ASSERT_EQ(p.children.size(), 1u);
  // An empty id makes C a root, and false keeps its local values, so this time the world pose
  // changes. Under P its local x had become 0, as the offset (1,0) turned back by 90 points along
  // y, so its world x goes from 3 to 0.
  tw->hierarchy().setParent(c, {}, false);
  EXPECT_TRUE(p.children.empty());
  EXPECT_NEAR(tw->hierarchy().position(c).x, c.localPos.x, 1e-6) << "a root's world pose is its local one";
}

}  // namespace
