// Trigger contacts between tips and spots.
#include "engine/physics.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::logged;

// Checks that an overlap between two trigger circles is reported once when it begins and once when
// it ends, to the right object. The world-based tests place the tip directly, run a few frames so
// physics can notice, and count lines in the probe log, which keeps adding up within a test. The
// last test skips the world and feeds engine::Physics poses, reading the events each step returns.
// The circles have radii 0.5 and 0.2, so they touch while their centres are under 0.7 apart.
class ContactTest : public testing_support::ProbeTest {
 protected:
  // Box2D's user data is as wide as a pointer: what the browser's 32 bits keep of it.
  void keepThirtyTwoBitsOfUserData() {
    tw->objects().forEach([](engine::GameObject& o) {
      // Objects without a collider or a physics body are skipped, so only fixtures that exist at
      // the time of the call are cut down; call it after the colliders are added.
      if (!o.collider || !o.collider->physics) return;
      for (b2Fixture* f = o.collider->physics->GetFixtureList(); f; f = f->GetNext())
        f->GetUserData().pointer &= UINT32_MAX;
    });
  }
};

engine::Collider trigger(engine::BodyType body, float radius) {
  engine::Collider c;
  c.shape = engine::ShapeType::Circle, c.radius = radius, c.trigger = true, c.body = body;
  return c;
}

TEST_F(ContactTest, TriggerContactsBeginAndEndOnceAndDisablingEndsThem) {
  load(
      R"({"name":"Spot","pos":[0,0,0],"collider":{"circle":0.5,"trigger":true,"body":"static"},"scripts":["Probe"]},
          {"name":"Tip","pos":[5,0,0],"collider":{"circle":0.2,"trigger":true,"body":"dynamic"},"scripts":["Probe"]})");
  tw.frames(2);
  engine::GameObject& tip = *tw->objects().find("Tip");
  // 0.3 is inside the 0.7 reach; the starting distance of 5 was not, so this move begins the first
  // contact.
  tw->hierarchy().setPosition(tip, {0.3f, 0, 0});
  tw.frames(3);
  EXPECT_EQ(logged("Spot.enter:Tip").size(), 1u);
  EXPECT_EQ(logged("Tip.enter:Spot").size(), 1u);
  tw->hierarchy().setPosition(tip, {0.1f, 0, 0});  // moving within the spot is the same contact
  tw.frames(3);
  EXPECT_EQ(logged("Spot.enter:Tip").size(), 1u);
  tw->objects().find("Spot")->setCollider(false);
  tw.frames(3);
  EXPECT_EQ(logged("Spot.exit:Tip").size(), 1u);
  EXPECT_EQ(logged("Tip.exit:Spot").size(), 1u);
  // The tip still sits at 0.1, so switching the collider on again begins a second contact without
  // any movement, and the count goes from 1 to 2.
  tw->objects().find("Spot")->setCollider(true);
  tw.frames(3);
  EXPECT_EQ(logged("Spot.enter:Tip").size(), 2u);
  tw->hierarchy().setPosition(tip, {4, 0, 0});
  tw.frames(3);
  EXPECT_EQ(logged("Spot.exit:Tip").size(), 2u);
}

TEST_F(ContactTest, ContactsReachTheObjectInASlotTakenAgainWithThirtyTwoBitsOfUserData) {
  load(
      R"({"name":"Spot","pos":[0,0,0],"collider":{"circle":0.5,"trigger":true,"body":"static"},"scripts":["Probe"]},
          {"name":"Tip","pos":[5,0,0],"collider":{"circle":0.2,"trigger":true,"body":"dynamic"},"scripts":["Probe"]})");
  tw.frames(2);
  const engine::ObjectId gone = tw->objects().find("Tip")->id;
  tw->destroy(gone);
  tw.frames(1);
  engine::GameObject& tip = tw->create("NewTip");
  // The rest proves something only if the new object took the old slot: same index, different
  // generation.
  ASSERT_EQ(tip.id.index, gone.index);
  ASSERT_NE(tip.id.gen, gone.gen);
  tip.localPos = {5, 0, 0};
  tip.collider = trigger(engine::BodyType::Dynamic, 0.2f);
  tw->addCollider(tip);
  tw->add<testing_support::Probe>(tip);
  keepThirtyTwoBitsOfUserData();
  tw.frames(2);
  tw->hierarchy().setPosition(tip, {0.3f, 0, 0});
  tw.frames(3);
  EXPECT_EQ(logged("Spot.enter:NewTip").size(), 1u);
  EXPECT_EQ(logged("NewTip.enter:Spot").size(), 1u);
  tw->hierarchy().setPosition(tip, {4, 0, 0});
  tw.frames(3);
  EXPECT_EQ(logged("Spot.exit:NewTip").size(), 1u);
  EXPECT_EQ(logged("NewTip.exit:Spot").size(), 1u);
}

// A body whose object went without taking it along, its slot now another's: its contacts name no object.
TEST(PhysicsTest, ABodyLeftInASlotTakenAgainNamesNoObject) {
  engine::Physics physics;
  std::vector<engine::GameObject> objects(3);
  objects[0].id = {0, 1}, objects[0].collider = trigger(engine::BodyType::Static, 0.5f);
  objects[1].id = {1, 1}, objects[1].collider = trigger(engine::BodyType::Dynamic, 0.2f);
  objects[2].id = {1, 2}, objects[2].collider = trigger(engine::BodyType::Dynamic, 0.2f);
  // The pose points at the collider inside the object, so the objects must not move in memory
  // while poses are in use; the vector gets its full size up front.
  auto pose = [](const engine::GameObject& o, float x, bool on = true) {
    return engine::BodyPose{&*o.collider, on, {x, 0, 0}};
  };
  physics.addCollider(objects[0], pose(objects[0], 0));
  physics.addCollider(objects[1], pose(objects[1], 0));
  std::vector<engine::BodyPose> poses = {pose(objects[0], 0), pose(objects[1], 0)};
  const auto& began = physics.step(poses, 1.0f / 60);
  ASSERT_EQ(began.size(), 1u);
  EXPECT_TRUE(began[0].begin);

  // Same index as objects[1] but a newer generation, and placed at x 5, so it can't touch the spot
  // and add an event of its own.
  physics.addCollider(objects[2], pose(objects[2], 5));
  poses = {pose(objects[0], 0), pose(objects[1], 0, false), pose(objects[2], 5)};
  const auto& ended = physics.step(poses, 1.0f / 60);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FALSE(ended[0].begin);
  for (engine::ObjectId id : {ended[0].a, ended[0].b}) EXPECT_NE(id, objects[2].id);
}

}  // namespace
