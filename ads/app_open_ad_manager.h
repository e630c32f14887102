// The app-open ad: loaded once the primary network is up, shown at the splash and on every return from the
// background unless another full-screen ad was the reason for leaving; it hides the banners on screen and
// restores them when it closes.
#pragma once

#include <memory>
#include <string>

#include "ads/ads_registry.h"
#include "ads/primary_ad_client.h"
#include "engine/behaviour_ref.h"

namespace game {

class AppOpenAdManager : public AppOpenAdBase {
 public:
  BEHAVIOUR_TYPE(AppOpenAdManager)
  static constexpr double AVAILABLE_FOR = 4 * 3600;  // seconds a loaded ad counts as available

  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;
  void awake() override;
  void onDestroy() override;
  void onPause(bool paused) override;

  bool IsAdAvailable();
  void LoadAppOpenAd() override;
  void ShowAppOpenAd() override;

  std::string _adUnitId;
  engine::ObjectId handler;  // the object of the ad manager whose banners it hides and restores

 private:
  AdHandler* bannerHandler();
  void bind(FullScreenAd& ad);
  void closed();

  std::shared_ptr<FullScreenAd> appOpenAd;
  double _expireTime = 0;  // on the run's clock
  engine::Ref<> previous_;
};

}  // namespace game
