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

}  // namespace
