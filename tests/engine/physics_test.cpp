// Trigger contacts between tips and spots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::logged;

class ContactTest : public testing_support::ProbeTest {};

TEST_F(ContactTest, TriggerContactsBeginAndEndOnceAndDisablingEndsThem) {
  load(
      R"({"name":"Spot","pos":[0,0,0],"collider":{"circle":0.5,"trigger":true,"body":"static"},"scripts":["Probe"]},
          {"name":"Tip","pos":[5,0,0],"collider":{"circle":0.2,"trigger":true,"body":"dynamic"},"scripts":["Probe"]})");
  // At distance 5 the circles are far apart; they touch below 0.5 + 0.2 = 0.7, so moving the tip
  // to 0.3 starts a contact.
  tw.frames(2);
  engine::GameObject& tip = *tw->objects().find("Tip");
  tw->hierarchy().setPosition(tip, {0.3f, 0, 0});
  tw.frames(3);
  EXPECT_EQ(logged("Spot.enter:Tip").size(), 1u);
  EXPECT_EQ(logged("Tip.enter:Spot").size(), 1u);
  tw->hierarchy().setPosition(tip, {0.1f, 0, 0});  // moving within the spot is the same contact
  tw.frames(3);
  EXPECT_EQ(logged("Spot.enter:Tip").size(), 1u);
  // Switching the collider off must end the contact for both sides, though neither object moved.
  tw->objects().find("Spot")->setCollider(false);
  tw.frames(3);
  EXPECT_EQ(logged("Spot.exit:Tip").size(), 1u);
  EXPECT_EQ(logged("Tip.exit:Spot").size(), 1u);
  // The tip still lies at 0.1, so switching the collider back on begins a new contact. The log is
  // never cleared, which makes the expected count 2.
  tw->objects().find("Spot")->setCollider(true);
  tw.frames(3);
  EXPECT_EQ(logged("Spot.enter:Tip").size(), 2u);
  tw->hierarchy().setPosition(tip, {4, 0, 0});
  tw.frames(3);
  EXPECT_EQ(logged("Spot.exit:Tip").size(), 2u);
}

}  // namespace
