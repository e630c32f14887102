// The ad networks' overlays, prepared once as the window does, show over a scene without a picture rasterised
// on the frame they come, however many scenes have come and gone before; a picture the content lacks is
// reported when drawn.
#include "platform/sdl/overlay_art.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "ads/ad_screen.h"
#include "app/wiring.h"
#include "platform/sdl/renderer.h"
#include "support/draw_target.h"
#include "support/test_world.h"

namespace {

using Target = testing_support::DrawTarget;

std::string scene(const std::string& name) {
  return R"({"name":")" + name + R"(","objects":[{"name":"Main Camera","camera":{"halfHeight":3}}]})";
}

TEST(OverlayArt, PreparedOnceItShowsOverAnySceneWithoutRasterising) {
  testing_support::TestWorld t(app::registerTypes, COOLFIX_CONTENT);
  Target target, fresh;
  sdlfront::Renderer r(target.sdl, COOLFIX_CONTENT), whole(fresh.sdl, COOLFIX_CONTENT);
  {
    sdlfront::ArtCache scout(nullptr, COOLFIX_CONTENT);
    ASSERT_TRUE(sdlfront::prepareOverlays(*app::game().overlays, COOLFIX_CONTENT, scout, Target::VIEW));
    r.adopt(scout, sdlfront::ArtCache::EVERY_SCENE);
  }
  // Two scenes come and go first.
  for (const char* name : {"A", "B"}) {
    ASSERT_TRUE(t.loadJson(scene(name)));
    t.frames(1);
    target.draw(r, *t);
  }
  game::AdScreen screen(*t);
  screen.showConsent({});
  screen.showFullScreen({game::AdFormat::Rewarded, game::AdTier::Medium, "unit", 5}, {}, {});
  screen.setBanner(screen.addBanner("b", game::AdFormat::Banner, game::AdTier::Low, game::saveADPos::Top),
                   true, true, game::saveADPos::Top);
  for (int f = 0; f < 3; ++f) {
    t.frames(1);
    target.draw(r, *t);
    fresh.draw(whole, *t);
    EXPECT_EQ(target.firstDifference(fresh), -1) << "frame " << f;
  }
  EXPECT_EQ(r.art().rasterised(), 0u);
  EXPECT_GT(whole.art().rasterised(), 0u);
}

// Content without the overlays' pictures: nothing is said while preparing, and the renderer that draws an
// overlay says what it lacks then.
TEST(OverlayArt, APictureMissingFromTheContentIsReportedWhenDrawnNotWhenPrepared) {
  testing_support::TestWorld t(app::registerTypes);
  Target target;
  sdlfront::Renderer r(target.sdl, COOLFIX_TEST_CONTENT);
  sdlfront::ArtCache scout(nullptr, COOLFIX_TEST_CONTENT);
  ASSERT_TRUE(sdlfront::prepareOverlays(*app::game().overlays, COOLFIX_TEST_CONTENT, scout, Target::VIEW));
  EXPECT_EQ(scout.brokenImage(), "");
  r.adopt(scout, sdlfront::ArtCache::EVERY_SCENE);
  ASSERT_TRUE(t.loadJson(scene("A")));
  target.draw(r, *t);
  EXPECT_EQ(r.art().brokenImage(), "");
  game::AdScreen screen(*t);
  screen.showFullScreen({game::AdFormat::Interstitial, game::AdTier::High, "unit", 0}, {}, {});
  target.draw(r, *t);
  EXPECT_NE(r.art().brokenImage().find("ad_backdrop"), std::string::npos) << r.art().brokenImage();
}

}  // namespace
