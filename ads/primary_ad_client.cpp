/*
 * Turns ad formats and errors into the fixed texts that traces and messages carry.
 */
#include "ads/primary_ad_client.h"

#include <string>

namespace game {

std::string_view formatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded-interstitial";
    case AdFormat::AppOpen:
      return "app-open";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::MediumRectangle:
      return "medium-rectangle";
  }
  // Reached only by a value outside the enum.
  return "";
}

// Defined by exclusion: a format added to the enum counts as full-screen unless it is named here.
bool isFullScreen(AdFormat f) {
  return f != AdFormat::Banner && f != AdFormat::MediumRectangle;
}

std::string AdError::text() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

}  // namespace game
