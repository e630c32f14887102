/*
 * Adds the ads' behaviour types to a registry, such as the one AdOverlayPreview builds its world
 * with.
 */
#include "ads/register.h"

#include "ads/ad_screen.h"
#include "ads/ads_manager.h"
#include "ads/app_open_ad_manager.h"
#include "ads/gdpr_manager.h"

namespace game {

void registerAds(engine::Registry& r) {
  r.add<AdsManager>();
  r.add<AppOpenAdManager>();
  r.add<GDPRManager>();
  r.add<TestAdView>();
  r.add<ConsentFormView>();
}

}  // namespace game
