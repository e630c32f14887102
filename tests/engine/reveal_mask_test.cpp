// Where a revealing sprite's tool went: recorded only while the tool is active, moving and within reach, in
// the sprite's own coordinates, with no gap however fast it goes, and never past the points reserved.
#include "engine/reveal_mask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

struct Fixture {
  TestWorld t;
  engine::GameObject* spot = nullptr;
  engine::GameObject* tool = nullptr;
  explicit Fixture(const char* spotFields = R"("pos":[1,0,0],"scale":2)") {
    std::string err;
    EXPECT_TRUE(
        t.loadJson(std::string(R"({"name":"T","objects":[{"name":"Spot",)") + spotFields +
                       R"(,"sprite":{"image":"square","size":[1,1],"reveal":{"by":"Tool","radius":0.2}}},
        {"name":"Tool","pos":[-4,0,0]}]})",
                   &err))
        << err;
    spot = t->objects().find("Spot");
    tool = t->objects().find("Tool");
    t.frames(1);
  }
  void toolTo(float x, float y) {
    t->hierarchy().setPosition(*tool, {x, y, 0});
    t.frames(1);
  }
  // Put down there without a path to it.
  void placeTool(float x, float y) {
    t->setActive(*tool, false);
    toolTo(x, y);
    t->setActive(*tool, true);
    t.frames(1);
  }
  const std::vector<engine::Vec2>& points() const { return spot->sprite->reveal->points; }
};

TEST(RevealMasks, AFastDragAcrossLeavesPointsInTheSpritesOwnUnitsWithNoGap) {
  Fixture f;  // the spot at x = 1, twice its size: it spans 0..2 in the world and -0.5..0.5 of its own
  f.placeTool(-0.2f, 0.2f);
  ASSERT_TRUE(f.points().empty());
  f.toolTo(2.2f, 0.2f);  // across in one frame
  const auto& p = f.points();
  ASSERT_GE(p.size(), 2u);
  EXPECT_NEAR(p.front().x, -0.6f, 1e-4);
  EXPECT_NEAR(p.back().x, 0.6f, 1e-4);
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_NEAR(p[i].y, 0.1f, 1e-4);
    if (i > 0) {
      EXPECT_LE(std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y), 0.5f * 0.2f + 1e-4) << i;
    }
  }
}

TEST(RevealMasks, NothingIsRecordedOutOfReachStillOrInactive) {
  struct Case {
    const char* what;
    void (*setUp)(Fixture&);
    void (*act)(Fixture&);
  };
  const Case cases[] = {
      {"moving out of reach", [](Fixture& f) { f.toolTo(-4, 2); }, [](Fixture& f) { f.toolTo(4, 2); }},
      {"still over it", [](Fixture& f) { f.placeTool(1, 0); }, [](Fixture& f) { f.t.frames(5); }},
      {"inactive as it moves over it", [](Fixture& f) { f.t->setActive(*f.tool, false); },
       [](Fixture& f) {
         f.toolTo(0.5f, 0), f.toolTo(1.5f, 0);
         // Back, it starts from where it is now, not from where it was last seen.
         f.t->setActive(*f.tool, true);
         f.t.frames(1);
       }},
      {"moving over it while the spot is hidden", [](Fixture& f) { f.t->setActive(*f.spot, false); },
       [](Fixture& f) {
         f.toolTo(0.5f, 0), f.toolTo(1.5f, 0);
         f.t->setActive(*f.spot, true);
         f.t.frames(1);
       }},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.setUp(f);
    const size_t before = f.points().size();
    c.act(f);
    EXPECT_EQ(f.points().size(), before) << c.what;
  }
}

TEST(RevealMasks, AScrubOverItselfAddsNothingAndAWanderStopsAtTheReservedPoints) {
  Fixture f(R"("pos":[0,0,0],"scale":1)");
  const size_t reserved = f.points().capacity();
  EXPECT_EQ(reserved, engine::Reveal::MAX_POINTS);
  f.placeTool(-0.4f, 0), f.toolTo(0.4f, 0);
  const size_t once = f.points().size();
  for (int i = 0; i < 20; ++i) f.toolTo(i % 2 ? 0.4f : -0.4f, 0);
  EXPECT_EQ(f.points().size(), once);
  // A long wander over the whole spot fills what was reserved and no more.
  for (int i = 0; i < 400; ++i) f.toolTo(std::sin(i * 0.37f) * 0.6f, std::cos(i * 0.91f) * 0.6f);
  EXPECT_EQ(f.points().size(), engine::Reveal::MAX_POINTS);
  EXPECT_EQ(f.points().capacity(), reserved);
}

}  // namespace
