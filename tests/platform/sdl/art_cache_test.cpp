// The window's art: a scene's pictures rasterised and packed ahead of its first frame (a pop's too), the
// recurring scene's kept, a picture of one colour kept as a tile, and a zoom's new scale rasterised while
// frames go on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/renderer.h"
#include "support/draw_target.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

using Target = testing_support::DrawTarget;
constexpr int W = Target::W, H = Target::H;
constexpr SDL_Rect VIEW = Target::VIEW;

// A renderer drawing into `target` that holds what a scout prepared from `scratch` for scene `scene`.
std::unique_ptr<sdlfront::Renderer> preparedFrom(engine::World& scratch, Target& target, int scene) {
  sdlfront::ArtCache scout(nullptr, COOLFIX_TEST_CONTENT);
  sdlfront::prepareArt(scratch, VIEW, scout);
  auto r = std::make_unique<sdlfront::Renderer>(target.sdl, COOLFIX_TEST_CONTENT);
  r->adopt(scout, scene);
  return r;
}

// Found by name whether active or not.
engine::GameObject* anyNamed(engine::World& w, std::string_view name) {
  engine::GameObject* found = nullptr;
  w.objects().forEach([&](engine::GameObject& o) { found = !found && o.name == name ? &o : found; });
  return found;
}

bool start(TestWorld& t) {
  return t->scenes().loadTable() && t->loadSceneNow(0);
}

// The test content's first scene, drawn by a renderer holding what a scout prepared of it; "Hidden" in it
// starts inactive.
class PreparedStart : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start(scratch));
    ASSERT_TRUE(start(t));
    r = preparedFrom(*scratch, target, 0);
    hidden = anyNamed(*t, "Hidden");
    ASSERT_NE(hidden, nullptr);
  }
  // The frame `r` drew last, against the same world drawn afresh by a renderer of its own.
  bool matchesFreshDraw() {
    fresh.draw(whole, *t);
    return target.same(fresh);
  }

  TestWorld scratch, t;
  Target target, fresh;
  sdlfront::Renderer whole{fresh.sdl, COOLFIX_TEST_CONTENT};
  std::unique_ptr<sdlfront::Renderer> r;
  engine::GameObject* hidden = nullptr;
};

TEST_F(PreparedStart, ItsFirstFrameAndWhatItShowsLaterDrawWithoutRasterising) {
  target.draw(*r, *t);
  EXPECT_EQ(r->art().rasterised(), 0u);
  // Shown frames later, the hidden object's art was prepared with the rest.
  t.frames(3);
  t->setActive(*hidden, true);
  target.draw(*r, *t);
  EXPECT_EQ(r->art().rasterised(), 0u);
  EXPECT_TRUE(matchesFreshDraw());
  // Art prepared for a scene already drawn is of no use: it is not taken.
  sdlfront::ArtCache late(nullptr, COOLFIX_TEST_CONTENT);
  sdlfront::prepareArt(*scratch, VIEW, late);
  r->adopt(late, 0);
  EXPECT_EQ(r->art().cachedTextures(), whole.art().cachedTextures());
}

// A new scene is drawn from the art prepared for it: drawn at once, or, as the window does, made ready in the
// frame that loads it (drawing nothing) and drawn the next, even where a script changed the view between. Its
// objects may take the places the old scene's left: one drawn there at another scale is not a picture
// changing scale.
TEST(ArtCache, ANewSceneIsDrawnFromItsPreparedArtWhateverWasDrawnWhereItsObjectsAre) {
  constexpr int DOTS = 4, DOTS_AGAIN = 5;  // the same objects in two scenes
  const struct {
    const char* how;
    bool madeReady, viewChanges;
  } cases[] = {
      {"drawn at once", false, false},
      {"made ready", true, false},
      {"made ready, then a script changes the view", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestWorld t, scratch;
    ASSERT_TRUE(t->scenes().loadTable() && t->loadSceneNow(DOTS));
    ASSERT_TRUE(scratch->scenes().loadTable() && scratch->loadSceneNow(DOTS_AGAIN));
    Target target;
    sdlfront::Renderer r(target.sdl, COOLFIX_TEST_CONTENT);
    target.draw(r, *t);
    engine::GameObject* small = anyNamed(*t, "Small");
    ASSERT_NE(small, nullptr);
    small->localScale = {1, 1, 1};
    target.draw(r, *t);
    const std::vector<Uint8> shown(target.row(0), target.row(0) + H * target.surface->pitch);
    sdlfront::ArtCache scout(nullptr, COOLFIX_TEST_CONTENT);
    sdlfront::prepareArt(*scratch, VIEW, scout);
    r.adopt(scout, DOTS_AGAIN);
    ASSERT_TRUE(t->loadSceneNow(DOTS_AGAIN));
    ASSERT_EQ(anyNamed(*t, "Small"), small);  // where the old one was
    const size_t before = r.art().rasterised();
    if (c.madeReady) {
      r.getReady(*t, VIEW);
      SDL_RenderPresent(target.sdl);
      EXPECT_EQ(std::vector<Uint8>(target.row(0), target.row(0) + H * target.surface->pitch), shown);
      if (c.viewChanges) t->viewport().mainCamera()->camera->aspect = 1.5f;
      t.frames(1);
    }
    target.draw(r, *t);
    EXPECT_EQ(r.art().rasterised(), before);
    if (c.viewChanges) continue;  // drawn scaled from the art made ready, as a zoom's frames are
    Target fresh;
    sdlfront::Renderer whole(fresh.sdl, COOLFIX_TEST_CONTENT);
    fresh.draw(whole, *t);
    EXPECT_TRUE(target.same(fresh));
  }
}

// The first scene's texts, rendered ahead with its art while the window opens, are those its first frame
// draws: it renders none itself. One shown later, and every one of a view other than the one prepared for, is
// rendered when drawn, as it would have been.
TEST(ArtCache, TextsRenderedAheadAreThoseTheFirstFrameDraws) {
  const std::string scene = R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Title","pos":[0,1,0],"text":{"text":"Coolfix","size":60}},
      {"name":"Later","pos":[0,-1,0],"active":false,"text":{"text":"Later","size":30,"bold":false}}]})";
  const struct {
    const char* how;
    SDL_Rect preparedFor;
    size_t renderedWhenDrawn;
  } cases[] = {
      {"prepared for the view drawn", VIEW, 0},
      {"prepared for a larger window", {0, 0, 2 * W, 2 * H}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TestWorld t;
    ASSERT_TRUE(t.loadJson(scene));
    Target target, fresh;
    sdlfront::Renderer r(nullptr, COOLFIX_TEST_CONTENT), whole(fresh.sdl, COOLFIX_TEST_CONTENT);
    r.prepare(*t, c.preparedFor);
    r.attach(target.sdl);
    target.draw(r, *t);
    EXPECT_EQ(r.art().textsRendered(), c.renderedWhenDrawn);
    fresh.draw(whole, *t);
    EXPECT_TRUE(target.same(fresh));
    t->setActive(*anyNamed(*t, "Later"), true);
    target.draw(r, *t);
    EXPECT_EQ(r.art().textsRendered(), c.renderedWhenDrawn + 1);
    fresh.draw(whole, *t);
    EXPECT_TRUE(target.same(fresh));
  }
}

// A scene made ready, as the window makes one in the frame that loads it, keeps the texts that frame made for
// the frame that draws it: rendered once, by the scout that prepared the scene or else by the frame made
// ready.
TEST(ArtCache, ASceneMadeReadyRendersItsTextsOnce) {
  constexpr int SIGN = 6;
  for (const bool scouted : {true, false}) {
    SCOPED_TRACE(scouted ? "prepared by a scout" : "nothing prepared");
    TestWorld t;
    ASSERT_TRUE(start(t));
    Target target, fresh;
    sdlfront::Renderer r(target.sdl, COOLFIX_TEST_CONTENT), whole(fresh.sdl, COOLFIX_TEST_CONTENT);
    target.draw(r, *t);
    if (scouted) {
      TestWorld scratch;
      ASSERT_TRUE(scratch->scenes().loadTable() && scratch->loadSceneNow(SIGN));
      sdlfront::ArtCache scout(nullptr, COOLFIX_TEST_CONTENT);
      sdlfront::prepareArt(*scratch, VIEW, scout);
      r.adopt(scout, SIGN);
    }
    ASSERT_TRUE(t->loadSceneNow(SIGN));
    r.getReady(*t, VIEW);
    t.frames(1);
    target.draw(r, *t);
    EXPECT_EQ(r.art().textsRendered(), scouted ? 0u : 1u);
    fresh.draw(whole, *t);
    EXPECT_TRUE(target.same(fresh));
  }
}

TEST(ArtCache, APreparedSceneHasEveryFrameASpriteMayBeSwitchedTo) {
  const std::string scene = R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Door","sprite":{"image":"square","frames":["square","halves"],"size":[2,2]}}]})";
  TestWorld scratch, t;
  ASSERT_TRUE(scratch.loadJson(scene));
  ASSERT_TRUE(t.loadJson(scene));
  Target target;
  auto r = preparedFrom(*scratch, target, t->scenes().index());
  target.draw(*r, *t);
  t->objects().find("Door")->sprite->frame = "halves";  // the door opened
  target.draw(*r, *t);
  EXPECT_EQ(r->art().rasterised(), 0u);
}

// A pop scaled to nothing at the start, and what it carries, grow in later from pictures prepared at their
// own size.
TEST(ArtCache, APreparedSceneHasThePicturesOfAPopYetToGrowIn) {
  const std::string scene = R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Pop","scale":[0,0,1],"sprite":{"image":"halves","size":[3,2]},
       "children":[{"name":"Pin","pos":[0.5,0,0],"sprite":{"image":"square","size":[1,1],"sorting":1}}]}]})";
  TestWorld scratch, t;
  ASSERT_TRUE(scratch.loadJson(scene));
  ASSERT_TRUE(t.loadJson(scene));
  Target target, fresh;
  auto r = preparedFrom(*scratch, target, t->scenes().index());
  target.draw(*r, *t);
  for (float s : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
    t->objects().find("Pop")->localScale = {s, s, 1};
    target.draw(*r, *t);
  }
  EXPECT_EQ(r->art().rasterised(), 0u);
  sdlfront::Renderer whole(fresh.sdl, COOLFIX_TEST_CONTENT);
  fresh.draw(whole, *t);
  EXPECT_TRUE(target.same(fresh));
}

// "corner" (a third of its canvas shows) is packed without its clear margins: the window's texture holds that
// part, screenshots get the whole picture back, and either draws it, and holds it, as a renderer that
// rasterised it itself; turned (which makes it whole) too.
TEST(ArtCache, APreparedPictureWithClearMarginsDrawsAsTheWholeOne) {
  const std::string scene = R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[6,6]}},
      {"name":"Plain","pos":[-3,1,0],"sprite":{"image":"corner","size":[3,3],"sorting":1}},
      {"name":"Turning","pos":[2,-1,0],"sprite":{"image":"corner","size":[3,3],"sorting":2}}]})";
  for (bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "screenshots" : "window");
    TestWorld scratch, t;
    ASSERT_TRUE(scratch.loadJson(scene));
    ASSERT_TRUE(t.loadJson(scene));
    Target target(SDL_PIXELFORMAT_RGB888), fresh(SDL_PIXELFORMAT_RGB888);
    sdlfront::ArtCache scout(nullptr, COOLFIX_TEST_CONTENT);
    scout.setOpaqueFormat(SDL_PIXELFORMAT_RGB888);
    sdlfront::prepareArt(*scratch, VIEW, scout);
    sdlfront::Renderer r(target.sdl, COOLFIX_TEST_CONTENT), whole(fresh.sdl, COOLFIX_TEST_CONTENT);
    for (sdlfront::Renderer* each : {&r, &whole})
      each->art().setOpaqueFormat(SDL_PIXELFORMAT_RGB888), each->setExact(exact);
    r.adopt(scout, t->scenes().index());
    for (int f = 0; f < 4; ++f) {
      if (f == 2) t->hierarchy().setRotation(*t->objects().find("Turning"), 30);
      target.draw(r, *t);
      fresh.draw(whole, *t);
      EXPECT_EQ(target.firstDifference(fresh), -1) << "frame " << f;
      EXPECT_EQ(r.art().texturePixels(), whole.art().texturePixels()) << "frame " << f;
    }
    EXPECT_EQ(r.art().rasterised(), 0u);
  }
}

// Prepared for a full-size window, the large pictures (packed one at a time, on the caller's thread) are
// there beside the small ones the helpers pack.
TEST(ArtCache, APreparedSceneHasItsLargePicturesAndItsSmallOnes) {
  const std::string scene = R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[6,6]}},
      {"name":"Veil","sprite":{"image":"corner","size":[5,5],"sorting":1}},
      {"name":"Small","sprite":{"image":"square","size":[1,1],"sorting":2}}]})";
  TestWorld scratch, t;
  ASSERT_TRUE(scratch.loadJson(scene));
  ASSERT_TRUE(t.loadJson(scene));
  const SDL_Rect full{0, 0, 1280, 720};
  SDL_Surface* surfaces[2];
  SDL_Renderer* sdl[2];
  for (int i = 0; i < 2; ++i) {
    surfaces[i] = SDL_CreateRGBSurfaceWithFormat(0, full.w, full.h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl[i] = SDL_CreateSoftwareRenderer(surfaces[i]);
  }
  {
    sdlfront::ArtCache scout(nullptr, COOLFIX_TEST_CONTENT);
    sdlfront::Renderer r(sdl[0], COOLFIX_TEST_CONTENT), whole(sdl[1], COOLFIX_TEST_CONTENT);
    scout.setThreads(2);
    sdlfront::prepareArt(*scratch, full, scout);
    r.adopt(scout, t->scenes().index());
    r.draw(*t, full);
    whole.draw(*t, full);
    EXPECT_EQ(r.art().rasterised(), 0u);
    EXPECT_EQ(std::memcmp(surfaces[0]->pixels, surfaces[1]->pixels, size_t(surfaces[0]->pitch) * full.h), 0);
  }
  for (int i = 0; i < 2; ++i) SDL_DestroyRenderer(sdl[i]), SDL_FreeSurface(surfaces[i]);
}

TEST_F(PreparedStart, APreparedPictureWaitsPackedAndComesBackWithoutRasterising) {
  auto frames = [&](int n) {
    for (int f = 1; f <= n; ++f) {
      target.draw(*r, *t);
      if (f % 30 == 0) r->art().trim();
    }
  };
  // Ten seconds of frames without the hidden object: its picture waits, packed, for the frame that shows it.
  frames(620);
  t->setActive(*hidden, true);
  frames(1);
  const size_t shown = r->art().cachedTextures();
  // Hidden again, its texture goes within seconds, and shown again it is unpacked, not rasterised.
  t->setActive(*hidden, false);
  frames(120);
  EXPECT_LT(r->art().cachedTextures(), shown);
  t->setActive(*hidden, true);
  frames(1);
  EXPECT_EQ(r->art().cachedTextures(), shown);
  EXPECT_EQ(r->art().rasterised(), 0u);
  EXPECT_TRUE(matchesFreshDraw());
}

TEST(ArtCache, OnlyTheRecurringScenesArtOutlivesTheScenesBetweenItsVisits) {
  for (bool recurring : {true, false}) {
    SCOPED_TRACE(recurring ? "recurring" : "not recurring");
    TestWorld t;
    ASSERT_TRUE(start(t));
    if (recurring) t->scenes().setRecurring(0);
    Target target;
    sdlfront::Renderer r(target.sdl, COOLFIX_TEST_CONTENT);
    target.draw(r, *t);
    const size_t first = r.art().rasterised();
    ASSERT_GT(first, 0u);
    ASSERT_TRUE(t->loadSceneNow(1));
    target.draw(r, *t);
    ASSERT_TRUE(t->loadSceneNow(0));
    target.draw(r, *t);
    EXPECT_EQ(r.art().rasterised() == first, recurring);
  }
}

TEST(ArtCache, APictureOfOneColourDrawsFromItsTileAsItWouldWhole) {
  // The same veil, once of one colour (kept as a tile) and once with a red corner pixel (kept whole), drawn
  // at its own 200x150 pixels, several tiles and parts of tiles, over a box that moves under it: the kept
  // frame redraws parts of the veil clipped.
  auto scene = [](const char* veil) {
    return std::string(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[10,6]}},
      {"name":"Box","pos":[-3,0,0],"sprite":{"image":"square","size":[0.7,0.7],"sorting":1}},
      {"name":"Veil","pos":[0.4,0.3,0],"sprite":{"image":")") +
           veil + R"(","size":[6.667,5],"sorting":2}}]})";
  };
  TestWorld tiled, whole;
  ASSERT_TRUE(tiled.loadJson(scene("veil")));
  ASSERT_TRUE(whole.loadJson(scene("veil_marked")));
  Target kept, fresh;
  sdlfront::Renderer r(kept.sdl, COOLFIX_TEST_CONTENT);
  // 30 pixels a unit: the red pixel is the veil's top left, 12 right of and 9 above the view's centre less
  // half.
  const int redX = 160 + 12 - 100, redY = 90 - 9 - 75;
  for (int f = 0; f < 24; ++f) {
    for (TestWorld* t : {&tiled, &whole})
      (*t)->hierarchy().setPosition(*(*t)->objects().find("Box"), {-3.0f + 0.27f * f, 0.1f * f - 1, 0});
    kept.draw(r, *tiled);
    sdlfront::Renderer once(fresh.sdl, COOLFIX_TEST_CONTENT);
    fresh.draw(once, *whole);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if ((x != redX || y != redY) && kept.at(x, y) != fresh.at(x, y))
          FAIL() << "frame " << f << " differs at x=" << x << " y=" << y;
    ASSERT_NE(kept.at(redX, redY), fresh.at(redX, redY)) << "the veil is not where the test has it";
  }
}

// Prepared ahead, a picture of one colour comes out of its packing as the same tile, without the whole
// picture.
TEST(ArtCache, APreparedPictureOfOneColourDrawsFromTheSameTile) {
  const std::string scene = R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[10,6]}},
      {"name":"Veil","pos":[0.4,0.3,0],"sprite":{"image":"veil","size":[6.667,5],"sorting":2}}]})";
  for (Uint32 format : {Uint32(SDL_PIXELFORMAT_ARGB8888), Uint32(SDL_PIXELFORMAT_RGB888)}) {
    SCOPED_TRACE(SDL_GetPixelFormatName(format));
    TestWorld scratch, t;
    ASSERT_TRUE(scratch.loadJson(scene));
    ASSERT_TRUE(t.loadJson(scene));
    Target target(format), fresh(format);
    sdlfront::ArtCache scout(nullptr, COOLFIX_TEST_CONTENT);
    scout.setOpaqueFormat(format == SDL_PIXELFORMAT_RGB888 ? format : 0);
    sdlfront::prepareArt(*scratch, VIEW, scout);
    sdlfront::Renderer r(target.sdl, COOLFIX_TEST_CONTENT), whole(fresh.sdl, COOLFIX_TEST_CONTENT);
    for (sdlfront::Renderer* each : {&r, &whole})
      each->art().setOpaqueFormat(format == SDL_PIXELFORMAT_RGB888 ? format : 0);
    r.adopt(scout, t->scenes().index());
    target.draw(r, *t);
    fresh.draw(whole, *t);
    EXPECT_EQ(target.firstDifference(fresh), -1);
    EXPECT_EQ(r.art().texturePixels(), whole.art().texturePixels());
    EXPECT_EQ(r.art().rasterised(), 0u);
  }
}

TEST(ArtCache, AZoomHeldIsRasterisedAtItsScaleWhileFramesGoOn) {
  TestWorld t;
  std::string err;
  ASSERT_TRUE(t.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},
      {"name":"Back","sprite":{"image":"halves","size":[6,6]}},
      {"name":"Box","pos":[1,0.5,0],"sprite":{"image":"square","size":[1,1],"sorting":1}}]})",
                         &err))
      << err;
  Target target, fresh;
  sdlfront::Renderer r(target.sdl, COOLFIX_TEST_CONTENT);
  target.draw(r, *t);
  engine::GameObject* cam = t->objects().find("Main Camera");
  ASSERT_NE(cam, nullptr);
  const size_t before = r.art().rasterised();
  // Held for a frame at 1.1, the zoom goes on to 1.2: what was begun for 1.1 is of no use there.
  for (float zoom : {1.05f, 1.1f, 1.1f, 1.15f, 1.2f}) {
    cam->camera->zoom = zoom;
    target.draw(r, *t);
  }
  // Held: the frames keep coming from the old art until the new scale's is ready, then match it drawn afresh.
  int frames = 0;
  while (r.art().rasterised() == before && frames < 2000) {
    target.draw(r, *t);
    SDL_Delay(1);
    ++frames;
  }
  ASSERT_GT(r.art().rasterised(), before) << "the held scale was never rasterised";
  EXPECT_EQ(r.art().rasterised() - before, 2u);  // once each, at the held scale only
  target.draw(r, *t);
  sdlfront::Renderer whole(fresh.sdl, COOLFIX_TEST_CONTENT);
  fresh.draw(whole, *t);
  EXPECT_TRUE(target.same(fresh));
}

}  // namespace
