// Who serves ads in this run: the ad manager (AdsManager.instance) and the app-open manager
// (AppOpenAdManager.Instance).
#pragma once

#include <cstdint>
#include <functional>

#include "ads/ad_handler.h"
#include "engine/behaviour.h"
#include "engine/behaviour_ref.h"
#include "engine/world.h"

namespace game {

// The ad manager's own operations that the facade and the reward buttons call, beside the contract.
class AdsManagerBase : public AdHandler {
 public:
  virtual void ShowBanner() = 0;
  virtual void HideBothBanners() = 0;
  virtual void HideBanner2() = 0;
  virtual void ShowRewardedInterstitial(std::function<void()> success, std::function<void()> fail) = 0;
};

// What the facade and the ad manager call on the app-open manager.
class AppOpenAdBase : public engine::Behaviour {
 public:
  virtual void ShowAppOpenAd() = 0;
  virtual void LoadAppOpenAd() = 0;
  // A full-screen ad is on screen; the next return from the background shows no app-open ad.
  bool AdShowing = false;
};

// References, not pointers: a registered behaviour that has gone simply reads as none.
class AdsRegistry {
 public:
  // AdsManager.instance: the registered manager; else the first in the scene, which is then registered and
  // made persistent; else null.
  static AdsManagerBase* adsManager(engine::World& w);
  // The registered manager only, without looking in the scene.
  static AdsManagerBase* registeredAdsManager(engine::World& w);
  static void registerAdsManager(engine::World& w, AdsManagerBase& m);

  // AppOpenAdManager.Instance: the one registered last, or null.
  static AppOpenAdBase* appOpenManager(engine::World& w);
  // Returns the one registered before, so a manager on its way out can hand the place back.
  static engine::Ref<> registerAppOpenManager(engine::World& w, AppOpenAdBase& m);
  static engine::Ref<> registeredAppOpen(engine::World& w) { return of(w).appOpen_; }
  static void restoreAppOpenManager(engine::World& w, engine::Ref<> previous) { of(w).appOpen_ = previous; }

  // The first ad handler on an active object of the scene, or null.
  static AdHandler* findAdHandler(engine::World& w);

 private:
  static AdsRegistry& of(engine::World& w) { return w.service<AdsRegistry>(); }
  template <typename T>
  static T* findInScene(engine::World& w);

  engine::Ref<> adsManager_, appOpen_;
};

}  // namespace game
