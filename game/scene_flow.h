// The splash, the loading screen between scenes, the wait overlay before an interstitial and the dormant
// interstitial pre-loader.
#pragma once

#include <span>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

// Splash: the app-open ad at 4 s, the main menu at 6 s.
class Loading1 : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Loading1)
  std::span<const engine::StepEntry> steps() const override;
  void start() override { Start(); }

  void Start();
  void StartOpenAd();
  void StartWithoutOpenAd();
  void ShowOpenAd();
  void ChangeScene();
};

// Loading screen: fills its bar in 3.9 s + 0.852 s, handles the medium rectangle and the interstitial
// cadence, then opens the scene GameManager.SelectionJ names at that moment.
class Loading : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Loading)
  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;
  void start() override { Start(); }
  void update() override;

  void Start();
  void FillBarFilling();
  void ComplateLoading();

  engine::ObjectId fillBar;  // a UI image whose fill is tweened
  engine::ObjectId loading;  // a UI image shown while the bar fills, with a network only

 private:
  void FillBarFilled();
  void OpenNextScene();
  void setLoadingImage(bool on);
};

// Wait overlay: once activated, shows the interstitial half a second of real time later.
class LoadingScreen : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(LoadingScreen)
  void load(engine::FieldReader& f) override;
  void onEnable() override;
  void onDisable() override;

  engine::ObjectId aDs;  // the object carrying the ad handler; the registered ad manager when unset

 private:
  engine::Sequence hideAfterWait();
};

// Loads an interstitial 3.3 s after "loadInterstitialAD" reads 5, once per such request.
class LoadInterstitial : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(LoadInterstitial)
  void update() override;

  bool check = false;
  float count = 0;
};

}  // namespace game
