/*
 * Turns a watched rewarded ad into a stored unlock. OnPressed records which button was pressed and
 * shows the ad; its callbacks lead to Sucess, which stores and applies the unlock, or to
 * unsucesfull, which shows a short notice. At the next start, checkSceneUnlocking applies the
 * stored unlocks again. rewardedBtn and ReferceBtn are matched by index.
 */
#include "game/rewarded_video.h"

#include <array>

#include "ads/ads_registry.h"
#include "common/game_state.h"
#include "engine/behaviour_ref.h"
#include "engine/field_reader.h"
#include "engine/world.h"
#include "game/register.h"
#include "game/unlock_celebration.h"

namespace game {

std::span<const engine::StepEntry> RewardedVideo::steps() const {
  static const std::array table = {
      engine::step<&RewardedVideo::checkSceneUnlocking>("checkSceneUnlocking"),
      engine::step<&RewardedVideo::OnPressed>("OnPressed"),
      engine::step<&RewardedVideo::Sucess>("Sucess"),
      engine::step<&RewardedVideo::unsucesfull>("unsucesfull"),
      engine::step<&RewardedVideo::turnoffimage>("turnoffimage"),
  };
  return table;
}

void RewardedVideo::load(engine::FieldReader& f) {
  rewardedBtn = f.refs("rewardedBtn");
  ReferceBtn = f.refs("ReferceBtn");
  nointernet = f.ref("nointernet");
}

// The button goes with its picture, and the fridge's own button under it opens.
void RewardedVideo::unlock(size_t i) {
  engine::World& w = world();
  engine::GameObject* button = i < rewardedBtn.size() ? w.objects().get(rewardedBtn[i]) : nullptr;
  if (!button) return;
  engine::ObjectId parent = button->parent;
  w.setActive(*button, false);
  if (engine::GameObject* p = w.objects().get(parent)) p->setButton(true);
  // The picture list may be shorter than the button list; the fridge still opens without one.
  if (engine::GameObject* picture = i < ReferceBtn.size() ? w.objects().get(ReferceBtn[i]) : nullptr)
    w.setActive(*picture, false);
}

// A button's object name is its key in the device's store, so renaming the object in the scene
// loses the unlock kept under the old name.
void RewardedVideo::checkSceneUnlocking() {
  engine::World& w = world();
  for (size_t i = 0; i < rewardedBtn.size(); ++i)
    if (engine::GameObject* b = w.objects().get(rewardedBtn[i]); b && w.device().getInt(b->name) == 1)
      unlock(i);
}

void RewardedVideo::OnPressed(int value) {
  engine::World& w = world();
  // The index waits in GameManager until the ad answers: pressing with value 1 makes Sucess unlock
  // rewardedBtn[1] and celebrate with ReferceBtn[1].
  GameManager::Instance(w).activeReward = value;
  AdsManagerBase* ads = AdsRegistry::adsManager(w);
  if (!ads) return;
  // The ad may pay out after this scene is gone; the callbacks find this script again or do nothing.
  engine::World* wp = &w;
  engine::Ref<> me = engine::Ref<>(*this);
  ads->ShowRewardedInterstitial(
      [wp, me] {
        if (auto* r = me.as<RewardedVideo>(wp->objects())) r->Sucess();
      },
      [wp, me] {
        if (auto* r = me.as<RewardedVideo>(wp->objects())) r->unsucesfull();
      });
}

void RewardedVideo::Sucess() {
  engine::World& w = world();
  int i = GameManager::Instance(w).activeReward;
  // A negative index is ruled out before the cast to size_t, which would turn it into a huge
  // number.
  engine::GameObject* button =
      i >= 0 && size_t(i) < rewardedBtn.size() ? w.objects().get(rewardedBtn[size_t(i)]) : nullptr;
  if (!button) return;
  // unlock only changes the objects of the running scene, so without this stored 1 the fridge
  // would be locked again at the next start.
  w.device().setInt(button->name, 1);
  unlock(size_t(i));
  if (auto* party = object().get<UnlockCelebration>(); party && size_t(i) < ReferceBtn.size())
    party->play(ReferceBtn[size_t(i)]);
  w.log().line(
      "-----------------------------Video completed - Offer a reward to the player-----------------------",
      "info");
  w.log().line("here" + object().name, "info");
}

void RewardedVideo::unsucesfull() {
  if (engine::GameObject* notice = world().objects().get(nointernet)) world().setActive(*notice, true);
  invoke("turnoffimage", 1);
}

void RewardedVideo::turnoffimage() {
  if (engine::GameObject* notice = world().objects().get(nointernet)) world().setActive(*notice, false);
}

}  // namespace game
