// The camera view: screen points to world points and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

TEST(CameraTest, ScreenToWorldAndBackWithAspectAndZoom) {
  struct Case {
    float aspect, zoom;
    engine::Vec2 screen;
    float wx, wy;
    engine::Vec2 camera = {};
  };
  // With half height 3, zoom 2 leaves 1.5 units above and below the centre, so the bottom right
  // corner is at y -1.5 and x 1.5 * 16 / 9 = 16 / 6. Aspect 0 takes the 16:9 of the 1280x720
  // screen; aspect 1 makes both halves 3, still spread over the full screen width. The camera's
  // place is added last: -2 + 1.5 = -0.5.
  for (Case k : {Case{0, 1, {0, 0}, -16.0f / 3, 3}, Case{0, 1, {640, 360}, 0, 0},
                 Case{0, 2, {1280, 720}, 16.0f / 6, -1.5f}, Case{1, 1, {1280, 0}, 3, 3},
                 Case{0, 2, {640, 360}, 1, -2, {1, -2}}, Case{0, 2, {0, 0}, 1 - 16.0f / 6, -0.5f, {1, -2}}}) {
    TestWorld w;
    std::string err;
    std::string cam = R"({"name":"T","objects":[{"name":"Main Camera","pos":[)" + std::to_string(k.camera.x) +
                      "," + std::to_string(k.camera.y) + R"(,-10],"camera":{"halfHeight":3,"aspect":)" +
                      std::to_string(k.aspect) + R"(,"zoom":)" + std::to_string(k.zoom) + "}}]}";
    ASSERT_TRUE(w.loadJson(cam, &err)) << err;
    engine::Vec3 p = w->viewport().screenToWorld(k.screen);
    EXPECT_NEAR(p.x, k.wx, 1e-4) << k.aspect << " " << k.zoom;
    EXPECT_NEAR(p.y, k.wy, 1e-4);
    engine::Vec2 s = w->viewport().worldToScreen(p);
    EXPECT_NEAR(s.x, k.screen.x, 1e-2);
    EXPECT_NEAR(s.y, k.screen.y, 1e-2);
  }
}

}  // namespace
