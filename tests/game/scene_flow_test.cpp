#include "game/scene_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/ads_registry.h"
#include "app/wiring.h"
#include "common/game_state.h"
#include "support/fake_ad_manager.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using fake_ads::CallLog;
using fake_ads::FakeAdsManager;
using fake_ads::FakeAppOpen;
using testing_support::TestWorld;

// The loading screen's UI image of that name; a failure, not a crash, once the screen has gone (it moved on
// too early).
const engine::UiImage& loadingImage(TestWorld& t, std::string_view name) {
  // Static because a reference to it is returned. A reference to a real image lasts only as long
  // as the loading screen, so callers read it at once.
  static const engine::UiImage none{};
  const engine::GameObject* o = t->objects().find(name);
  EXPECT_TRUE(o && o->uiImage) << "no " << name << " on screen: the loading screen has gone";
  return o && o->uiImage ? *o->uiImage : none;
}

// The game's scene table, splash and loading screen, with one-object stand-ins for the scenes they open, so
// these tests do not depend on how far the other scenes have come.
class SceneFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "scenes");
    const fs::path game = fs::path(COOLFIX_CONTENT) / "scenes";
    for (const char* f : {"scenes.json", "loading.json"}) fs::copy_file(game / f, dir_ / "scenes" / f);
    // The splash as its script sees it: the ad managers it carries are the fakes' to play here.
    std::ifstream splashIn(game / "splash.json");
    auto splash = nlohmann::json::parse(splashIn);
    auto& objects = splash["objects"];
    // Erasing gives back the next position, so the loop steps forward itself only when it keeps an
    // object.
    for (auto it = objects.begin(); it != objects.end();)
      it = (*it)["name"] == "AdsManager" ? objects.erase(it) : it + 1;
    std::ofstream(dir_ / "scenes" / "splash.json") << splash.dump();
    std::ifstream in(game / "scenes.json");
    const auto table = nlohmann::json::parse(in);
    for (const auto& e : table["scenes"]) files_[e["index"].get<int>()] = e["file"];
  }

  void standIn(int index) {
    std::ofstream(dir_ / "scenes" / files_[index])
        << R"({"name": "StandIn", "objects": [{"name": "Main Camera", "camera": {}}, {"name": "Scene)"
        << index << R"("}]})";
  }

  // A world on that content with the game's types and the fakes, its ad manager (if any) registered and
  // persistent.
  std::unique_ptr<TestWorld> world(bool withAdManager) {
    // The pointer leads to a TestWorld, which in turn forwards -> to the world, hence the (*t)->
    // used in these tests.
    auto t = std::make_unique<TestWorld>(
        [](engine::Registry& r) {
          app::registerTypes(r);
          fake_ads::fakes(r);
        },
        dir_.string());
    EXPECT_TRUE((*t)->scenes().loadTable());
    if (withAdManager) {
      engine::GameObject& o = (*t)->create("AdsManager");
      game::AdsRegistry::registerAdsManager(**t, *(*t)->add<FakeAdsManager>(o));
    }
    return t;
  }

  // The log belongs to the world, so a new world starts with no calls.
  static std::vector<std::string>& calls(TestWorld& t) { return t->service<CallLog>().calls; }

  testing_support::TempDir dir_{"coolfix-scene-flow"};
  std::map<int, std::string> files_;
};

TEST_F(SceneFlow, SplashAsksForTheAppOpenAdAt4sAndOpensTheMainMenuAt6s) {
  standIn(14);
  auto t = world(false);
  engine::GameObject& open = (*t)->create("AppOpen");
  (*t)->makePersistent(open);
  game::AdsRegistry::registerAppOpenManager(**t, *(*t)->add<FakeAppOpen>(open));
  ASSERT_TRUE((*t)->loadSceneNow(0));

  // 240 frames are 4 s and the ad is asked for in the one after. The next 119 bring the count to
  // 360, or 6 s, and frame 361 opens the menu, which is the t of 6.017 in the line checked below.
  t->frames(240);
  EXPECT_TRUE(calls(*t).empty());
  t->frames(1);
  EXPECT_EQ(calls(*t), std::vector<std::string>{"AppOpen.ShowAppOpenAd"});
  t->frames(119);
  EXPECT_EQ((*t)->scenes().index(), 0);
  t->frames(1);
  EXPECT_EQ((*t)->scenes().name(), "MainMenu");
  EXPECT_TRUE(
      t->sink.has({"\"frame\":361,\"t\":6.017,\"type\":\"scene\",\"index\":14,\"name\":\"MainMenu\""}));
  EXPECT_EQ(calls(*t).size(), 1u);
}

TEST_F(SceneFlow, SplashMovesOnWithoutAnyAdManager) {
  standIn(14);
  auto t = world(false);
  ASSERT_TRUE((*t)->loadSceneNow(0));
  // 6.1 s is 366 frames, a few past the change at frame 361.
  t->seconds(6.1f);
  EXPECT_EQ((*t)->scenes().name(), "MainMenu");
  for (auto& l : t->sink.lines)
    if (l.find("error") != std::string::npos) ADD_FAILURE() << l;
}

// One loading pass: which ad calls it makes and when, and which scene it opens.
TEST_F(SceneFlow, LoadingBarFillsThenOpensTheSceneNamedAtCompletion) {
  standIn(1);
  standIn(3);
  auto t = world(true);
  auto& gm = game::GameManager::Instance(**t);
  gm.SelectionJ = 1;
  ASSERT_TRUE((*t)->loadSceneNow(2));
  t->frames(1);
  EXPECT_EQ(calls(*t), (std::vector<std::string>{"AdsManager.ShowMediumBanner", "AdsManager.HideBanner2"}));
  EXPECT_TRUE(loadingImage(*t, "NetworkActivity").enabled);
  // The leaving scene may still change its mind while the bar fills.
  gm.SelectionJ = 3;

  t->frames(232);  // 3.9 s less a frame
  EXPECT_LT(loadingImage(*t, "FillBar").fill, 0.95f);
  EXPECT_EQ(calls(*t).size(), 2u);
  // This is frame 234, exactly 3.9 s. The bar reaches 0.95, the medium banner gives way to the
  // small one, and bool_Ad is set, all in this frame.
  t->frames(1);
  EXPECT_NEAR(loadingImage(*t, "FillBar").fill, 0.95f, 1e-3);
  EXPECT_EQ(calls(*t),
            (std::vector<std::string>{"AdsManager.ShowMediumBanner", "AdsManager.HideBanner2",
                                      "AdsManager.HideMediumBannerEvent", "AdsManager.Show_SmallBanner2"}));
  EXPECT_FALSE(loadingImage(*t, "NetworkActivity").enabled);
  EXPECT_TRUE(gm.bool_Ad);

  t->frames(50);
  EXPECT_EQ((*t)->scenes().index(), 2);
  // The remaining 0.852 s put the change at 4.752 s, between frames 285 and 286. Frame 284
  // therefore still shows the loading screen and frame 286 has left it.
  t->frames(2);  // 0.852 s
  EXPECT_EQ((*t)->scenes().index(), 3);
  EXPECT_EQ(t->sink.count({"\"type\":\"scene\""}), 2);
}

TEST_F(SceneFlow, InterstitialOnEveryPassButTheFirstSinceTheMenuCleared) {
  standIn(1);
  auto t = world(true);
  auto& gm = game::GameManager::Instance(**t);
  gm.SelectionJ = 1;
  std::vector<bool> asked;
  // The first pass finds bool_Ad false and sets it, so the second asks for the interstitial.
  // Clearing it before the third makes that pass count as a first one again.
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 2) gm.bool_Ad = false;  // what the main menu does when it starts
    calls(*t).clear();
    ASSERT_TRUE((*t)->loadSceneNow(2));
    // 4.8 s is 288 frames, just past the change at frame 286.
    t->seconds(4.8f);
    ASSERT_EQ((*t)->scenes().index(), 1);
    asked.push_back(std::count(calls(*t).begin(), calls(*t).end(), "AdsManager.showWaitInterstitial") == 1);
    // The interstitial is asked for after the medium rectangle has gone.
    if (asked.back()) {
      EXPECT_EQ(calls(*t).back(), "AdsManager.showWaitInterstitial");
    }
  }
  EXPECT_EQ(asked, (std::vector<bool>{false, true, false}));
}

TEST_F(SceneFlow, WithoutANetworkTheActivityImageStaysOffAndTheScheduleHolds) {
  standIn(1);
  auto t = world(false);
  (*t)->device().flags().reachability = engine::Reachability::None;
  game::GameManager::Instance(**t).SelectionJ = 1;
  ASSERT_TRUE((*t)->loadSceneNow(2));
  bool everOn = false;
  // 280 frames stay short of the change at frame 286, so the image can be read in every one of
  // them. The ten that follow go past it.
  for (int i = 0; i < 280; ++i) {
    t->frames(1);
    everOn = everOn || loadingImage(*t, "NetworkActivity").enabled;
  }
  EXPECT_FALSE(everOn);
  t->frames(10);
  EXPECT_EQ((*t)->scenes().index(), 1);
}

TEST_F(SceneFlow, AMissingTargetSceneIsAContentErrorAndTheLoadingScreenStays) {
  auto t = world(true);
  game::GameManager::Instance(**t).SelectionJ = 4;
  ASSERT_TRUE((*t)->loadSceneNow(2));
  t->seconds(6);
  EXPECT_EQ((*t)->scenes().index(), 2);
  EXPECT_EQ(t->sink.count({"\"level\":\"error\"", "content error: scene 4", "no scene file"}), 1);
  EXPECT_NEAR(loadingImage(*t, "FillBar").fill, 1.0f, 1e-3);
  t->seconds(1);
  EXPECT_EQ((*t)->scenes().index(), 2);
}

TEST_F(SceneFlow, WaitOverlayShowsTheInterstitialHalfARealSecondLater) {
  struct Case {
    const char* name;
    float timeScale;
    bool ownHandler;  // aDs set to an ad handler of the scene, else the registered manager
  };
  // The frozen case shows that the wait runs on real time. The last one shows that aDs goes before
  // the registered manager, which is present there too.
  const Case cases[] = {{"registered manager", 1, false}, {"frozen game time", 0, false}, {"aDs", 1, true}};
  for (const auto& c : cases) {
    auto t = world(true);
    ASSERT_TRUE(t->loadJson(std::string(R"({"name": "Loading", "objects": [
      {"name": "Local", "scripts": [{"type": "FakeAdsManager"}]},
      {"name": "AdWaitOverlay", "active": false, "scripts": [{"type": "LoadingScreen", "fields": {)") +
                            (c.ownHandler ? R"("aDs": "Local")" : "") + "}}]}]}"));
    (*t)->setTimeScale(c.timeScale);
    engine::GameObject* overlay = (*t)->objects().findAny("AdWaitOverlay");
    (*t)->setActive(*overlay, true);
    // The overlay is inactive when loaded, so its wait begins when it is activated. 29 frames are
    // 0.483 s and the thirtieth completes the half second, which hides the overlay and makes the
    // call.
    t->frames(29);
    EXPECT_TRUE((*t)->objects().activeInHierarchy(*overlay)) << c.name;
    EXPECT_TRUE(calls(*t).empty()) << c.name;
    t->frames(1);
    EXPECT_FALSE((*t)->objects().activeInHierarchy(*overlay)) << c.name;
    std::string who = c.ownHandler ? "Local" : "AdsManager";
    EXPECT_EQ(calls(*t), std::vector<std::string>{who + ".ShowInterstitialAd"}) << c.name;
  }
}

TEST_F(SceneFlow, PreloaderLoadsOnceAfter3Point3sOfARequest) {
  auto t = world(true);
  ASSERT_TRUE(t->loadJson(
      R"({"name": "Any", "objects": [{"name": "Pre", "scripts": [{"type": "LoadInterstitial"}]}]})"));
  // Without a request nothing is loaded, however long the script runs. The 3.3 s count from the
  // stored value being set, so the call falls between the checks at 3.2 s and 3.4 s.
  t->seconds(5);
  EXPECT_TRUE(calls(*t).empty());

  (*t)->device().setInt("loadInterstitialAD", 5);
  t->seconds(3.2f);
  EXPECT_TRUE(calls(*t).empty());
  t->seconds(0.2f);
  EXPECT_EQ(calls(*t), std::vector<std::string>{"AdsManager.LoadInterstitialAd"});
  // The script puts the value back to 0 when it loads, and that is what keeps the next 5 s from
  // bringing a second load.
  EXPECT_EQ((*t)->device().getInt("loadInterstitialAD"), 0);
  t->seconds(5);
  EXPECT_EQ(calls(*t).size(), 1u);
}

}  // namespace
