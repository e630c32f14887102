/*
 * Ties the field names of an ad unit record to its string members and fills a record by walking
 * that table.
 */
#include "ads/admob_id.h"

namespace game {

// The names are looked up in scene data, so their spelling must stay as it is. A member without an
// entry here would stay empty after read.
const std::array<ADMobID::Field, 12>& ADMobID::fields() {
  static const std::array<Field, 12> table = {{
      {"UnityId", &ADMobID::UnityId},
      {"UnityInterstitialID", &ADMobID::UnityInterstitialID},
      {"UnityRewardedVideoID", &ADMobID::UnityRewardedVideoID},
      {"IntersitialID", &ADMobID::IntersitialID},
      {"smallBannerMediumID1", &ADMobID::smallBannerMediumID1},
      {"smallBannerLowID1", &ADMobID::smallBannerLowID1},
      {"smallBannerMediumID2", &ADMobID::smallBannerMediumID2},
      {"smallBannerLowID2", &ADMobID::smallBannerLowID2},
      {"MRECMediumID", &ADMobID::MRECMediumID},
      {"MRECLowID", &ADMobID::MRECLowID},
      {"RewardedVideoID", &ADMobID::RewardedVideoID},
      {"RewardedIntID", &ADMobID::RewardedIntID},
  }};
  return table;
}

ADMobID ADMobID::read(engine::FieldReader& f, std::string_view record) {
  ADMobID id;
  std::string key;
  for (const auto& field : fields()) {
    // assign drops the previous key, so for TestAdmob_ID and MRECLowID the key is exactly
    // TestAdmob_ID.MRECLowID.
    key.assign(record).append(".").append(field.name);
    id.*field.member = f.string(key.c_str());
  }
  return id;
}

}  // namespace game
