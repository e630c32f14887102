// References to behaviours: they read as null once the behaviour or its object is gone, never as another.
#include "engine/behaviour_ref.h"

#include <gtest/gtest.h>

#include "engine/world.h"
#include "support/probe.h"

namespace {

using testing_support::Probe;

class RefTest : public testing_support::ProbeTest {};

TEST_F(RefTest, ReadsAsNullOnceItsBehaviourIsRemovedOrItsObjectDestroyed) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]})");
  engine::Ref<Probe> a(*tw->objects().find("A")->get<Probe>());
  engine::Ref<Probe> b(*tw->objects().find("B")->get<Probe>());
  ASSERT_NE(a.get(tw->objects()), nullptr);
  tw->removeBehaviour(*a.get(tw->objects()));
  EXPECT_EQ(a.get(tw->objects()), nullptr) << "at once, not at the end of the frame";
  tw->destroy(tw->objects().find("B")->id);
  tw.frames(1);
  EXPECT_EQ(b.get(tw->objects()), nullptr);
  // A new behaviour in the freed slot is not the one referred to.
  tw->addBehaviour(tw->create("B2"), "Probe");
  EXPECT_EQ(b.get(tw->objects()), nullptr);
  EXPECT_EQ(engine::Ref<engine::Behaviour>().get(tw->objects()), nullptr);
}

}  // namespace
