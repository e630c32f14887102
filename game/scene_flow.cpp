/*
 * Carries the player between scenes: a timed splash, the loading screen with its bar, a brief
 * overlay that ends in an interstitial, and a delayed ad preload. The loading screen takes its
 * target from GameManager's SelectionJ, so whoever opens it must set that first. Its steps run as
 * a chain in which each bar tween names the step to call when it completes. Calls to expect tell
 * the scene system which scene comes next.
 */
#include "game/scene_flow.h"

#include <array>

#include "ads/ads_registry.h"
#include "ads/orv_ad_handler.h"
#include "common/game_state.h"
#include "common/scene_index.h"
#include "engine/field_reader.h"
#include "engine/world.h"
#include "game/register.h"

namespace game {

namespace {
// The bar takes 3.9 s to reach 95% and 0.852 s for the rest, so the screen lasts about 4.75 s.
constexpr float FILL_TO = 0.95f, FILL_TIME = 3.9f, COMPLETE_TIME = 0.852f;
}

std::span<const engine::StepEntry> Loading1::steps() const {
  static const std::array table = {
      engine::step<&Loading1::Start>("Start"),
      engine::step<&Loading1::StartOpenAd>("StartOpenAd"),
      engine::step<&Loading1::StartWithoutOpenAd>("StartWithoutOpenAd"),
      engine::step<&Loading1::ShowOpenAd>("ShowOpenAd"),
      engine::step<&Loading1::ChangeScene>("ChangeScene"),
  };
  return table;
}

void Loading1::Start() {
  world().scenes().expect(scene::MAIN_MENU);
  world().scenes().setRecurring(scene::LOADING);
  StartOpenAd();
}

// Both delays count from now, so the menu opens 2 s after the ad is asked for, whether or not one
// appears.
void Loading1::StartOpenAd() {
  invoke("ShowOpenAd", 4);
  invoke("ChangeScene", 6);
}

void Loading1::StartWithoutOpenAd() {
  invoke("ChangeScene", 5);
}

void Loading1::ShowOpenAd() {
  OrvAdHandler::ShowOpenAd(world(), engine::Ref<>(*this));
}

void Loading1::ChangeScene() {
  world().scenes().load("MainMenu");
  world().scenes().expect(scene::LOADING);  // the menu leaves through the loading screen
}

// These names are the texts that invoke and completeStep use, so a renamed entry must be renamed
// there too.
std::span<const engine::StepEntry> Loading::steps() const {
  static const std::array table = {
      engine::step<&Loading::Start>("Start"),
      engine::step<&Loading::FillBarFilling>("FillBarFilling"),
      engine::step<&Loading::ComplateLoading>("ComplateLoading"),
      engine::step<&Loading::FillBarFilled>("FillBarFilled"),
      engine::step<&Loading::OpenNextScene>("OpenNextScene"),
  };
  return table;
}

void Loading::load(engine::FieldReader& f) {
  fillBar = f.ref("fillBar");
  loading = f.ref("loading");
}

void Loading::Start() {
  world().scenes().expect(GameManager::Instance(world()).SelectionJ);
  // The network light is turned on only when the device reports a connection; FillBarFilled turns
  // it off again.
  if (world().device().flags().reachability != engine::Reachability::None) setLoadingImage(true);
  OrvAdHandler::showMREC(world());
  FillBarFilling();
}

void Loading::FillBarFilling() {
  engine::GameObject* bar = world().objects().get(fillBar);
  if (!bar || !bar->uiImage) {
    // Without its bar the screen still moves on when the bar would have been full.
    world().log().error("Loading: fillBar is not a UI image of this scene");
    invoke("FillBarFilled", FILL_TIME);
    return;
  }
  // The tween runs from the current fill, so the bar is emptied first.
  bar->uiImage->fill = 0;
  engine::TweenDef d;
  d.kind = engine::TweenKind::Fill;
  d.to = {FILL_TO, 0, 0};
  d.time = FILL_TIME;
  d.ease = engine::Ease::Linear;
  d.completeTarget = objectId();
  d.completeStep = "FillBarFilled";
  world().tweens().add(*bar, std::move(d));
}

// The last stretch of the bar is started first, so the next scene is already on its way while the
// rectangle goes and an interstitial may show.
void Loading::FillBarFilled() {
  ComplateLoading();
  OrvAdHandler::hideMREC(world());
  setLoadingImage(false);
  GameManager& gm = GameManager::Instance(world());
  // MainMenu::Start lowers bool_Ad, so the first loading screen after the menu only raises it and
  // later ones show the interstitial.
  if (gm.bool_Ad)
    OrvAdHandler::ShowInterstitial(world());
  else
    gm.bool_Ad = true;
}

void Loading::ComplateLoading() {
  engine::GameObject* bar = world().objects().get(fillBar);
  // Without a bar to animate, the same delay leads to the same step, so the player is not stuck
  // here.
  if (!bar || !bar->uiImage) {
    invoke("OpenNextScene", COMPLETE_TIME);
    return;
  }
  engine::TweenDef d;
  d.kind = engine::TweenKind::Fill;
  d.to = {1, 0, 0};
  d.time = COMPLETE_TIME;
  d.ease = engine::Ease::Linear;
  d.completeTarget = objectId();
  d.completeStep = "OpenNextScene";
  world().tweens().add(*bar, std::move(d));
}

// Read now, not at start: the scene that sent us here may be overridden while the bar fills.
void Loading::OpenNextScene() {
  world().scenes().load(GameManager::Instance(world()).SelectionJ);
  world().scenes().expect(scene::LOADING);  // every scene it opens leaves through it again
}

void Loading::update() {
  world().device().flags().orientation = "LandscapeLeft";
}

void Loading::setLoadingImage(bool on) {
  engine::GameObject* img = world().objects().get(loading);
  if (img && img->uiImage) img->uiImage->enabled = on;
}

void LoadingScreen::load(engine::FieldReader& f) {
  aDs = f.ref("aDs");
}

void LoadingScreen::onEnable() {
  startSequence(hideAfterWait());
}

// The wait is in real time, so a slowed or stopped game clock does not keep the overlay up.
// Switching the object off then leads to onDisable, where the ad is shown.
engine::Sequence LoadingScreen::hideAfterWait() {
  co_await engine::waitReal(0.5);
  world().setActive(object(), false);
}

void LoadingScreen::onDisable() {
  AdHandler* handler = nullptr;
  if (engine::GameObject* o = world().objects().get(aDs)) handler = o->get<AdHandler>();
  // The handler on the scene's own aDs object comes first; the registered ads manager is used only
  // when that gives none.
  if (!handler) handler = AdsRegistry::adsManager(world());
  if (handler) handler->ShowInterstitialAd();
}

// A stored 5 under the key asks for a preload, which follows once 3.3 s of game time have
// gathered. The key is then set to 0, and the next update sees that and lowers check, ready for
// another request.
void LoadInterstitial::update() {
  engine::World& w = world();
  if (w.device().getInt("loadInterstitialAD") != 5) {
    check = false;
    return;
  }
  if (check) return;
  count += w.clock().gameDt;
  if (count < 3.3f) return;
  // The request is used up even when no handler is found, so it is not tried again on each frame.
  if (AdHandler* h = AdsRegistry::findAdHandler(w)) h->LoadInterstitialAd();
  count = 0;
  check = true;
  w.device().setInt("loadInterstitialAD", 0);
}

void registerSceneFlow(engine::Registry& r) {
  r.add<Loading1>();
  r.add<Loading>();
  r.add<LoadingScreen>();
  r.add<LoadInterstitial>();
}

}  // namespace game
