/*
 * Runs the main menu, the fridge selection, the dim behind the exit pop-up and the lasting music
 * object. The menu and the selection both leave for play through the loading screen, and the
 * choice of fridge travels in GameManager's flags. Unlocks come from the device's store and are
 * applied when the selection starts. In the menu, one flag and the button states change together
 * so that the exit pop-up and the privacy panel do not open over each other.
 */
#include "game/menus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ads/orv_ad_handler.h"
#include "analytics/analytics.h"
#include "common/config.h"
#include "common/game_state.h"
#include "common/scene_index.h"
#include "common/through_loading.h"
#include "engine/field_reader.h"
#include "engine/world.h"
#include "game/register.h"
#include "game/scene_flow.h"
#include "game/sound_controller.h"

namespace game {

using engine::GameObject;

namespace {

constexpr float POP_SHOWN_X = 0, POP_HIDDEN_X = 10.6f, POP_TIME = 1.5f;

// Scene-set references may point at inactive objects, so these go through the handle.
void setActive(engine::World& w, engine::ObjectId id, bool on) {
  if (GameObject* o = w.objects().get(id)) w.setActive(*o, on);
}

// One per world, reached through its service lookup, so every copy of the music object checks the
// same handle.
struct BgMusic {
  engine::ObjectId instance;
};

}  // namespace

std::span<const engine::StepEntry> MainMenu::steps() const {
  static constexpr std::array table{
      engine::step<&MainMenu::Start>("Start"),
      engine::step<&MainMenu::ShowBAnner>("ShowBAnner"),
      engine::step<&MainMenu::clickPlay>("clickPlay"),
      engine::step<&MainMenu::clickRate>("clickRate"),
      engine::step<&MainMenu::clickYes>("clickYes"),
      engine::step<&MainMenu::clickNo>("clickNo"),
      engine::step<&MainMenu::CloseBtn>("CloseBtn"),
      engine::step<&MainMenu::PrivacyPolicy>("PrivacyPolicy"),
  };
  return table;
}

void MainMenu::load(engine::FieldReader& f) {
  Policy = f.ref("Policy");
  CloseBtns = f.ref("CloseBtns");
}

void MainMenu::start() {
  Start();
}

// Play and Rate are enabled here, and the banner follows a second later. Clearing bool_Ad makes
// the next loading screen skip its interstitial and raise the flag, so the one after that shows an
// ad.
void MainMenu::Start() {
  engine::World& w = world();
  w.device().flags().fullScreen = false;
  check = true;
  invoke("ShowBAnner", 1);
  SoundController::Inst(w).SoundPlaying("bgS");
  for (const char* name : {"Play", "Rate"})
    if (GameObject* o = named(name)) o->setButton(true);
  GameManager::Instance(w).bool_Ad = false;
}

void MainMenu::ShowBAnner() {
  OrvAdHandler::showBanner(world());
}

void MainMenu::clickPlay() {
  engine::World& w = world();
  Analytics::LogLevelStart(w, "MainMEnu");
  openThroughLoading(w, scene::SELECTION);
}

void MainMenu::clickRate() {
  engine::World& w = world();
  Config c = Config::load(w);
  w.device().openUrl(c.storeBase + "/store/apps/details?id=" + c.packageId);
}

void MainMenu::update() {
  engine::World& w = world();
  w.device().flags().orientation = "LandscapeLeft";
  // Clearing check makes a second back press do nothing while the pop-up is out; clickNo raises it
  // again.
  if (check && w.input().backReleased) {
    check = false;
    movePop(POP_SHOWN_X);
    setMenuButtons(false);
  }
}

void MainMenu::clickYes() {
  world().device().quit();
}

void MainMenu::clickNo() {
  check = true;
  movePop(POP_HIDDEN_X);
  setMenuButtons(true);
}

// The back key is blocked along with the menu buttons, so the exit pop-up cannot slide in over the
// open panel. CloseBtn undoes all of this.
void MainMenu::PrivacyPolicy() {
  setActive(world(), Policy, true);
  setActive(world(), CloseBtns, true);
  check = false;
  setMenuButtons(false);
}

void MainMenu::CloseBtn() {
  setActive(world(), Policy, false);
  setActive(world(), CloseBtns, false);
  setMenuButtons(true);
  check = true;
}

void MainMenu::setMenuButtons(bool on) {
  for (const char* name : {"Play", "Rate", "PrivacyPolicies"})
    if (GameObject* o = named(name)) o->setButton(on);
}

// Starts a 1.5 s elastic slide to the given x and returns at once, so callers change the buttons
// without waiting for the pop-up to arrive. The elastic ease swings past the target before it
// settles.
void MainMenu::movePop(float x) {
  GameObject* pop = named("pop");
  if (!pop) return;
  engine::TweenDef d;
  d.kind = engine::TweenKind::Move;
  d.to = {x, 0, 0};
  d.axes = engine::AXIS_XY;
  d.time = POP_TIME;
  d.ease = engine::Ease::EaseOutElastic;
  world().tweens().add(*pop, std::move(d));
}

std::span<const engine::StepEntry> SelectionS::steps() const {
  static constexpr std::array table{
      engine::step<&SelectionS::Start>("Start"),
      engine::step<&SelectionS::LoadingScene>("LoadingScene"),
      engine::step<&SelectionS::HomeBtn>("HomeBtn"),
  };
  return table;
}

void SelectionS::load(engine::FieldReader& f) {
  Lock1 = f.ref("Lock1");
  Lock2 = f.ref("Lock2");
  lock1Image = f.ref("lock1Image");
  lock2Image = f.ref("lock2Image");
}

void SelectionS::start() {
  Start();
}

// Each stored unlock enables its fridge's button and hides the lock picture over it. A missing
// button or picture is passed over without affecting the other.
void SelectionS::Start() {
  engine::World& w = world();
  if (GameObject* cam = w.viewport().mainCamera(); cam && cam->camera) cam->camera->aspect = 1.5f;
  // Only the value 1 unlocks; anything else the store holds leaves the fridge locked.
  auto unlockIf = [&](std::string_view key, engine::ObjectId button, engine::ObjectId lockImage) {
    if (w.device().getInt(key) != 1) return;
    if (GameObject* b = w.objects().get(button)) b->setButton(true);
    setActive(w, lockImage, false);
  };
  unlockIf(AppConstants1::Level2Lock, Lock1, lock1Image);
  unlockIf(AppConstants1::Level3Lock, Lock2, lock2Image);
}

// Fridge1 and Fridge2 mark the current round and are cleared in the final scene, while Fridge11
// and Fridge22 last beyond it and drive the unlocks there. The third fridge has no such partner
// because no unlock follows from it. Any other number raises no flag but still opens the next
// scene.
void SelectionS::LoadingScene(int i) {
  engine::World& w = world();
  GameManager& gm = GameManager::Instance(w);
  if (i == 1) gm.Fridge1 = gm.Fridge11 = true;
  if (i == 2) gm.Fridge2 = gm.Fridge22 = true;
  if (i == 3) gm.Fridge3 = true;
  openThroughLoading(w, scene::POWER_CHECK);
}

void SelectionS::HomeBtn() {
  world().scenes().load(scene::MAIN_MENU);
}

void SelectionS::update() {
  engine::World& w = world();
  w.device().flags().orientation = "LandscapeLeft";
  if (w.input().backReleased) w.scenes().load(scene::SPLASH);
}

void PopUpDim::load(engine::FieldReader& f) {
  panel = f.ref("panel");
  hiddenX = f.number("hiddenX", hiddenX);
  darkest = f.number("darkest", darkest);
}

void PopUpDim::update() {
  engine::World& w = world();
  GameObject* p = w.objects().get(panel);
  GameObject& dim = object();
  // A hiddenX of 0 would divide by zero below, so the dim is left as it is.
  if (!p || !dim.uiImage || hiddenX == 0) return;
  // The distance counts the same on both sides of the centre. With the defaults, a pop-up at x 5.3
  // is half way out, so the alpha is 0.55 * 0.5 = 0.275. The clamp keeps the dim at zero when the
  // pop-up is farther out than hiddenX.
  float away = std::fabs(w.hierarchy().position(*p).x) / std::fabs(hiddenX);
  dim.uiImage->color.a = darkest * std::clamp(1 - away, 0.0f, 1.0f);
}

// A copy gives way only to another music object that still exists. If the stored handle is empty
// or its object is gone, this one takes over and is made persistent.
void BgSoundController::awake() {
  engine::World& w = world();
  BgMusic& music = w.service<BgMusic>();
  if (music.instance.valid() && music.instance != objectId() && w.objects().get(music.instance)) {
    w.destroy(objectId());
    return;
  }
  music.instance = objectId();
  w.makePersistent(object());
}

void BgSoundController::onDestroy() {
  BgMusic& music = world().service<BgMusic>();
  // A copy that removed itself in awake must not clear the handle of the one still playing, so
  // only the holder lets go of it.
  if (music.instance == objectId()) music.instance = {};
}

void registerMenus(engine::Registry& r) {
  r.add<MainMenu>();
  r.add<SelectionS>();
  r.add<BgSoundController>();
  r.add<PopUpDim>();
}

}  // namespace game
