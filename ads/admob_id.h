// One record of ad unit identifiers; the values are configuration set on the ad manager in its scene.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/field_reader.h"

namespace game {

struct ADMobID {
  std::string UnityId;
  std::string UnityInterstitialID;
  std::string UnityRewardedVideoID;
  std::string IntersitialID;
  std::string smallBannerMediumID1;
  std::string smallBannerLowID1;
  std::string smallBannerMediumID2;
  std::string smallBannerLowID2;
  std::string MRECMediumID;
  std::string MRECLowID;
  std::string RewardedVideoID;
  std::string RewardedIntID;

  struct Field {
    std::string_view name;
    std::string ADMobID::*member;
  };
  static const std::array<Field, 12>& fields();

  // Reads a record set in a scene as flat fields "<record>.<field>", e.g. "TestAdmob_ID.IntersitialID".
  static ADMobID read(engine::FieldReader& f, std::string_view record);
};

}  // namespace game
