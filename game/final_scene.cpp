// The final scene's steps: the fridge at the origin, the buttons' entrance, the three ways out and the
// unlocks.
#include "game/final_scene.h"

#include <string>

#include "analytics/analytics.h"
#include "common/config.h"
#include "common/effects.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "game/register.h"

namespace game {

using engine::GameObject;

namespace {

constexpr int LOADING_SCENE = 2, SELECTION_SCENE = 1, MAIN_MENU_SCENE = 14;

}  // namespace

std::span<const engine::StepEntry> FinalScene::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&FinalScene::Start>("Start"),
      engine::step<&FinalScene::FinalBtnCome>("FinalBtnCome"),
      engine::step<&FinalScene::clickHome>("clickHome"),
      engine::step<&FinalScene::clickReply>("clickReply"),
      engine::step<&FinalScene::clickRate>("clickRate"),
      engine::step<&FinalScene::OnClick>("OnClick"),
  };
  return table;
}

// A missing fridge does not hold up the rest: the celebration and the buttons still follow 0.3 s
// later.
void FinalScene::Start() {
  engine::World& w = world();
  Analytics::LogLevelComplete(w, w.scenes().name());
  if (GameObject* d = w.named("Dravik", "FinalScene")) d->localPos = {0, 0, 0};
  invoke("FinalBtnCome", 0.3f);
}

// Slides Reply and Rate to x 3.56 over 0.7 s and enables them in the same step, so they do not
// wait for the slide to end. A button that is missing is skipped and the others still come.
void FinalScene::FinalBtnCome() {
  engine::World& w = world();
  w.media().playSound("yee");
  w.media().playSound("task");
  w.media().playParticles("Particle4");
  for (auto [name, y] : {std::pair{"Reply", -0.09f}, std::pair{"Rate", -1.61f}}) {
    GameObject* b = w.named(name, "FinalScene");
    if (!b) continue;
    w.tweens().add(*b, engine::moveXY(3.56f, y, 0.7f));
  }
  for (const char* name : {"Reply", "Rate"}) {
    GameObject* b = w.named(name, "FinalScene");
    if (!b) continue;
    b->setButton(true);
    w.add<ButtonEffect>(*b);
  }
  // Home wakes with them: left any sooner, the fridge choice would outlive the round.
  if (GameObject* home = w.objects().find("Home")) home->setButton(true);
  // The round's choice ends here, so the next pick starts with all three flags down. Fridge11 and
  // Fridge22 stay as they are because OnClick still needs them for the unlocks.
  GameManager& gm = GameManager::Instance(w);
  gm.Fridge1 = gm.Fridge2 = gm.Fridge3 = false;
  gm.No = 0;
  gm.Counter = 0;
}

void FinalScene::leaveFor(int scene) {
  engine::World& w = world();
  // The decorated fridge goes with this scene, so a later round's decoration brings its own.
  if (GameObject* d = w.named("Dravik", "FinalScene")) {
    w.hierarchy().setParent(*d, {}, true);
    w.destroy(d->id);
  }
  // The loading screen reads SelectionJ when it starts and again when its bar is full, so the real
  // target travels there while the scene loaded here is the loading screen.
  GameManager::Instance(w).SelectionJ = scene;
  w.scenes().load(LOADING_SCENE);
  OnClick();
}

void FinalScene::clickReply() {
  leaveFor(SELECTION_SCENE);
}

void FinalScene::clickHome() {
  leaveFor(MAIN_MENU_SCENE);
}

// Works from Fridge11 and Fridge22, which SelectionS::LoadingScene raises. After a round with
// fridge 1, Level2Lock goes from 0 to 1, and SelectionS::Start then enables Lock1. Only a stored 0
// is replaced, so calling this again changes nothing more.
void FinalScene::OnClick() {
  engine::World& w = world();
  const GameManager& gm = GameManager::Instance(w);
  if (gm.Fridge11 && w.device().getInt(AppConstants1::Level2Lock) == 0)
    w.device().setInt(AppConstants1::Level2Lock, 1);
  if (gm.Fridge22 && w.device().getInt(AppConstants1::Level3Lock) == 0)
    w.device().setInt(AppConstants1::Level3Lock, 1);
}

void FinalScene::clickRate() {
  engine::World& w = world();
  Config c = Config::load(w);
  w.device().openUrl(c.storeBase + "/store/apps/details?id=" + c.packageId);
}

void FinalScene::update() {
  world().device().flags().orientation = "LandscapeLeft";
}

void registerFinalScene(engine::Registry& r) {
  r.add<FinalScene>();
}

}  // namespace game
