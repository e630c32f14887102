/*
 * Holds what ad handlers have in common: alternating the two rewarded formats, finding the wait
 * overlay, publishing parameterless operations by name and reading the shared settings. A reward
 * request goes from ShowRewardVideo into ShowRewardedAdsBoth, which picks the format and passes
 * the callback to the subclass. GiveReward runs when that callback is called and the handler still
 * exists.
 */
#include "ads/ad_handler.h"

#include <array>

#include "engine/behaviour_ref.h"
#include "engine/field_reader.h"

namespace game {

void AdHandler::ShowRewardedAdsBoth(RewardUserDelegate d) {
  // Starting from 0, the first request goes to rewarded video, the second to rewarded interstitial
  // and the third to video again.
  if (a == 0) {
    ShowRewardedVideo(std::move(d));
    a = 1;
  } else if (a == 1) {
    ShowRewardedInterstitialAd(std::move(d));
    a = 0;
  }
}

void AdHandler::ShowRewardVideo() {
  engine::World* w = &world();
  // The ad may pay out after this handler is gone; find it again rather than hold a pointer.
  ShowRewardedAdsBoth([w, self = engine::Ref<AdHandler>(*this)] {
    if (AdHandler* h = self.get(w->objects())) h->GiveReward();
  });
}

engine::GameObject* AdHandler::waitOverlay() {
  if (engine::GameObject* o = world().objects().get(Loading)) return o;
  return world().objects().findAny(WAIT_OVERLAY_NAME);
}

void AdHandler::GiveReward() {
  world().log().line("RewardGiven", "info");
}

std::span<const engine::StepEntry> AdHandler::steps() const {
  using H = AdHandler;
  // Static because the returned span only points into it. ShowMediumBanner needs the cast since it
  // is overloaded and a step takes the form without arguments.
  static const std::array table = {
      engine::step<&H::ShowRewardVideo>("ShowRewardVideo"),
      engine::step<&H::GiveReward>("GiveReward"),
      engine::step<&H::ShowInterstitialAd>("ShowInterstitialAd"),
      engine::step<&H::showWaitInterstitial>("showWaitInterstitial"),
      engine::step<&H::LoadInterstitialAd>("LoadInterstitialAd"),
      engine::step<&H::Load_SmallBanner1>("Load_SmallBanner1"),
      engine::step<&H::Show_SmallBanner1>("Show_SmallBanner1"),
      engine::step<&H::Hide_SmallBanner1Event>("Hide_SmallBanner1Event"),
      engine::step<&H::Load_SmallBanner2>("Load_SmallBanner2"),
      engine::step<&H::Show_SmallBanner2>("Show_SmallBanner2"),
      engine::step<&H::Hide_SmallBanner2Event>("Hide_SmallBanner2Event"),
      engine::step<&H::LoadMediumBanner>("LoadMediumBanner"),
      engine::step<static_cast<void (H::*)()>(&H::ShowMediumBanner)>("ShowMediumBanner"),
      engine::step<&H::HideMediumBannerEvent>("HideMediumBannerEvent"),
      engine::step<&H::LoadRewardedVideo>("LoadRewardedVideo"),
      engine::step<&H::LoadRewardedInterstitial>("LoadRewardedInterstitial"),
  };
  return table;
}

void AdHandler::load(engine::FieldReader& f) {
  EnableTestModeAds = f.boolean("EnableTestModeAds", false);
  DisableDebugLogs = f.boolean("DisableDebugLogs", true);
  Loading = f.ref("Loading");
}

}  // namespace game
