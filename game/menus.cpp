#include "game/menus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ads/orv_ad_handler.h"
#include "analytics/analytics.h"
#include "engine/scene_def.h"
#include "engine/world.h"
#include "game/config.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/sound_controller.h"

namespace game {

using engine::GameObject;

namespace {

constexpr int LOADING_SCENE = 2, SPLASH_SCENE = 0, MAIN_MENU_SCENE = 14;
constexpr int SELECTION_SCENE = 1, POWER_CHECK_SCENE = 3;
constexpr float POP_SHOWN_X = 0, POP_HIDDEN_X = 10.6f, POP_TIME = 1.5f;

// A missing object is a content error: logged, and the step carries on without it.
GameObject* named(engine::World& w, std::string_view script, std::string_view name) {
  GameObject* o = w.find(name);
  if (!o)
    w.error(std::string(script) + ": the scene has no active object named \"" + std::string(name) + "\"");
  return o;
}

// Scene-set references may point at inactive objects, so these go through the handle.
void setActive(engine::World& w, engine::ObjectId id, bool on) {
  if (GameObject* o = w.get(id)) w.setActive(*o, on);
}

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

void MainMenu::Start() {
  engine::World& w = world();
  w.flags().fullScreen = false;
  check = true;
  invoke("ShowBAnner", 1);
  SoundController::Inst(w).SoundPlaying("bgS");
  for (const char* name : {"Play", "Rate"})
    if (GameObject* o = named(w, "MainMenu", name)) o->setButton(true);
  GameManager::Instance(w).bool_Ad = false;
}

void MainMenu::ShowBAnner() {
  OrvAdHandler::showBanner(world());
}

void MainMenu::clickPlay() {
  engine::World& w = world();
  Analytics::LogLevelStart(w, "MainMEnu");
  GameManager::Instance(w).SelectionJ = SELECTION_SCENE;
  w.loadScene(LOADING_SCENE);
}

void MainMenu::clickRate() {
  engine::World& w = world();
  Config c = Config::load(w);
  w.openUrl(c.storeBase + "/store/apps/details?id=" + c.packageId);
}

void MainMenu::update() {
  engine::World& w = world();
  w.flags().orientation = "LandscapeLeft";
  if (check && w.input().backReleased) {
    check = false;
    movePop(POP_SHOWN_X);
    setMenuButtons(false);
  }
}

void MainMenu::clickYes() {
  world().quit();
}

void MainMenu::clickNo() {
  check = true;
  movePop(POP_HIDDEN_X);
  setMenuButtons(true);
}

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
    if (GameObject* o = named(world(), "MainMenu", name)) o->setButton(on);
}

void MainMenu::movePop(float x) {
  GameObject* pop = named(world(), "MainMenu", "pop");
  if (!pop) return;
  engine::TweenDef d;
  d.kind = engine::TweenKind::Move;
  d.to = {x, 0, 0};
  d.axes = engine::AXIS_XY;
  d.time = POP_TIME;
  d.ease = engine::Ease::EaseOutElastic;
  world().tween(*pop, std::move(d));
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

void SelectionS::Start() {
  engine::World& w = world();
  if (GameObject* cam = w.mainCamera(); cam && cam->camera) cam->camera->aspect = 1.5f;
  // Only the value 1 unlocks; anything else the store holds leaves the fridge locked.
  auto unlockIf = [&](std::string_view key, engine::ObjectId button, engine::ObjectId lockImage) {
    if (w.getInt(key) != 1) return;
    if (GameObject* b = w.get(button)) b->setButton(true);
    setActive(w, lockImage, false);
  };
  unlockIf(AppConstants1::Level2Lock, Lock1, lock1Image);
  unlockIf(AppConstants1::Level3Lock, Lock2, lock2Image);
}

void SelectionS::LoadingScene(int i) {
  engine::World& w = world();
  GameManager& gm = GameManager::Instance(w);
  if (i == 1) gm.Fridge1 = gm.Fridge11 = true;
  if (i == 2) gm.Fridge2 = gm.Fridge22 = true;
  if (i == 3) gm.Fridge3 = true;
  gm.SelectionJ = POWER_CHECK_SCENE;
  w.loadScene(LOADING_SCENE);
}

void SelectionS::HomeBtn() {
  world().loadScene(MAIN_MENU_SCENE);
}

void SelectionS::update() {
  engine::World& w = world();
  w.flags().orientation = "LandscapeLeft";
  if (w.input().backReleased) w.loadScene(SPLASH_SCENE);
}

void PopUpDim::load(engine::FieldReader& f) {
  panel = f.ref("panel");
  hiddenX = f.number("hiddenX", hiddenX);
  darkest = f.number("darkest", darkest);
}

void PopUpDim::update() {
  engine::World& w = world();
  GameObject* p = w.get(panel);
  GameObject& dim = object();
  if (!p || !dim.uiImage || hiddenX == 0) return;
  float away = std::fabs(w.position(*p).x) / std::fabs(hiddenX);
  dim.uiImage->color.a = darkest * std::clamp(1 - away, 0.0f, 1.0f);
}

void BgSoundController::awake() {
  engine::World& w = world();
  BgMusic& music = w.service<BgMusic>();
  if (music.instance.valid() && music.instance != objectId() && w.get(music.instance)) {
    w.destroy(objectId());
    return;
  }
  music.instance = objectId();
  w.makePersistent(object());
}

void BgSoundController::onDestroy() {
  BgMusic& music = world().service<BgMusic>();
  if (music.instance == objectId()) music.instance = {};
}

void registerMenus(engine::Registry& r) {
  r.add<MainMenu>();
  r.add<SelectionS>();
  r.add<BgSoundController>();
  r.add<PopUpDim>();
}

}  // namespace game
