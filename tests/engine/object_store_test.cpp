// Objects by name and by handle: active ones first, in scene order, through the index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

class ObjectStoreTest : public testing_support::ProbeTest {};

TEST_F(ObjectStoreTest, LookupByNameSeesActiveObjectsFirstInSceneOrder) {
  // Three objects share one name, so localPos.x tells which was found: x1 comes first but is
  // inactive, which leaves x2 as the first match.
  load(R"({"name":"X","id":"x1","pos":[1,0,0],"active":false},{"name":"X","id":"x2","pos":[2,0,0]},
          {"name":"X","id":"x3","pos":[3,0,0]})");
  ASSERT_NE(tw->objects().find("X"), nullptr);
  EXPECT_FLOAT_EQ(tw->objects().find("X")->localPos.x, 2);
  tw->setActive(*tw->objects().find("X"), false);
  EXPECT_FLOAT_EQ(tw->objects().find("X")->localPos.x, 3);
  tw->setActive(*tw->objects().findAny("X"), true);  // findAny: the first inactive one when none is active
  EXPECT_EQ(tw->objects().find("Nope"), nullptr);
  EXPECT_EQ(tw->objects().findAny("Nope"), nullptr);
}

TEST_F(ObjectStoreTest, AParentListsOnlyItsLiveChildrenAndAStaleHandleNeverReachesTheSlotsNextObject) {
  load(R"({"name":"P","children":[{"name":"A"},{"name":"B"},{"name":"C"}]})");
  engine::GameObject& p = *tw->objects().find("P");
  // The id is copied out before the destroy, since the object it came from will be gone while the
  // handle is still needed.
  engine::ObjectId b = tw->objects().find("B")->id;
  tw->destroy(b);
  tw.frames(1);
  // The gap left by B closes and the remaining children keep their order.
  ASSERT_EQ(p.children.size(), 2u);
  EXPECT_EQ(tw->objects().get(p.children[0])->name, "A");
  EXPECT_EQ(tw->objects().get(p.children[1])->name, "C");
  engine::GameObject& fresh = tw->create("Fresh");
  // The index alone cannot tell Fresh from B, so get() must compare more of the handle than that
  // to return null for b.
  EXPECT_EQ(fresh.id.index, b.index) << "the freed slot is reused";
  EXPECT_EQ(tw->objects().get(b), nullptr);
}

}  // namespace
