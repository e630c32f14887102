/*
 * Passes event names to collectorRefuses and checks the text it returns: empty when the name is
 * accepted, otherwise a reason containing the expected fragment.
 */
#include "analytics/event_name_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(EventNameRulesTest, TheCollectorsVerdictOnTheGamesKindsOfNames) {
  struct Case {
    std::string name;
    // Only a part of the answer, so its other wording may change freely.
    const char* because;  // nullptr: accepted
  };
  // The length limit is tried on both sides, 40 and 41. The last name breaks two rules and expects
  // both reasons, joined by a semicolon.
  const std::vector<Case> cases = {
      {"Level_Start_MainMEnu", nullptr},
      {"Admob_riAd_NoInventery_H_Ecpm", nullptr},
      {"AdmobInitialized", nullptr},
      {std::string(40, 'a'), nullptr},
      {std::string(41, 'a'), "41 characters, over 40"},
      {"VYR >> _ExteriorCleaning_1", "has a space"},
      {"Level_Start_", nullptr},
      {"Interstitial ad was clicked.", "has a space"},
      {"Admob:smallBanner:Hide_M_Ecpm", "has ':'"},
      {"2ndSmallBanner_M_Failed_Ecpm", "starts with '2'"},
      {"_private", "starts with '_'"},
      {"", "empty"},
      {"caf\xc3\xa9", "has byte 0xC3"},
      {"Rewarded interstitial ad failed to load an ad with error : ", "59 characters, over 40; has a space"},
  };
  for (const auto& c : cases) {
    const std::string why = analytics::collectorRefuses(c.name);
    if (!c.because) {
      EXPECT_EQ(why, "") << c.name;
    } else {
      EXPECT_NE(why.find(c.because), std::string::npos) << c.name << ": " << why;
    }
  }
}

}  // namespace
