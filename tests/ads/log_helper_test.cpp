// The ad event catalogue and its sender: the 95 names as the reports know them, and what each call sends and
// writes.
#include "ads/log_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager_statics.h"
#include "ads/events.h"
#include "support/test_world.h"

namespace {

using game::Events;
using testing_support::TestWorld;

// The members whose odd spellings the code must keep.
static_assert(static_cast<int>(Events::LoadIntersitiatial_Low_Ecpm) == 4);
// Each tiered step takes three values in the order high, medium, low. LoadRequest starts at 2 and
// ShowCall at 5, so the low tier of ShowCall is 7.
static_assert(static_cast<int>(Events::ShowIntersititial_Low_Ecpm) == 7);
static_assert(static_cast<int>(Events::Interstilial_Displayed_Medium_Ecpm) == 12);
static_assert(static_cast<int>(Events::Interstital_Displayed_Low_Ecpm) == 13);
static_assert(static_cast<int>(Events::Interstilial_NoInventory_Medium_Ecpm) == 15);
static_assert(static_cast<int>(Events::SmallBannner_Loaded_MediumEcpm) == 30);
static_assert(static_cast<int>(Events::RewardedInterstitialAdReward_L_ECPM) == 94);

// The catalogue laid out by its naming scheme: each format's steps, each step in the tiers H, M, L, from a
// first value.
std::vector<std::string> expectedNames() {
  // A name's position in this vector is its enum value. These two have no tier and take 0 and 1,
  // so the first format starts at 2.
  std::vector<std::string> names = {"AdmobInitializing", "AdmobInitialized"};
  // Appends three names per step. An empty step still appends three empty strings, so the names
  // after it keep their positions. For iAd, Displayed is the fourth step, so its medium tier lands
  // at 2 + 3 * 3 + 1 = 12, as asserted above.
  auto format = [&](const char* code, std::vector<const char*> steps) {
    for (const char* step : steps)
      for (const char* tier : {"H", "M", "L"})
        names.push_back(*step ? std::string("Admob_") + code + "_" + step + "_" + tier + "_Ecpm" : "");
  };
  format("iAd", {"LoadRequest", "ShowCall", "WillDisplay", "Displayed", "NoInventery", "Closed", "Loaded"});
  // The spelling of NoInventory differs between formats (iAd, rAd and riAd use NoInventery) and is
  // compared letter for letter, so it must not be evened out.
  format("AB", {"LoadRequest", "ShowCall", "Loaded", "Displayed", "NoInventory"});
  format("MB", {"LoadRequest", "ShowCall", "Loaded", "Displayed", "NoInventory"});
  // The empty last step holds the places of the three rewarded rewards, 74 to 76; without it the
  // riAd names would start at 74 instead of 77.
  format("rAd",
         {"LoadRequest", "ShowCall", "WillDisplay", "Displayed", "NoInventery", "Closed", "Loaded", ""});
  format("riAd", {"LoadRequest", "ShowCall", "NoInventery"});
  // The rewarded interstitial's last nine run by tier: displayed, closed, reward (nameless).
  for (const char* tier : {"H", "M", "L"})
    for (const char* step : {"Displayed", "Closed", ""})
      names.push_back(*step ? std::string("Admob_riAd_") + step + "_" + tier + "_Ecpm" : "");
  // The sum is 2 + 21 + 15 + 15 + 24 + 9 + 9 = 95.
  return names;
}

TEST(EventCatalogue, EveryValueHasTheNameTheSchemeGivesAndTheSixRewardsNone) {
  auto expected = expectedNames();
  // Has to stop the test on a mismatch, because the loop indexes expected by enum value.
  ASSERT_EQ(expected.size(), size_t(game::EVENT_COUNT));
  int nameless = 0;
  for (int v = 0; v < game::EVENT_COUNT; ++v) {
    auto name = game::eventName(static_cast<Events>(v));
    // A missing name is turned into an empty string to match the placeholder. An empty but present
    // name would pass here too, so missing ones are counted separately below.
    EXPECT_EQ(name ? std::string(*name) : std::string(), expected[size_t(v)]) << "value " << v;
    nameless += !name;
  }
  // Three come from the rewarded ad's empty step and three from the rewarded interstitial's.
  EXPECT_EQ(nameless, 6);
  // The values just past both ends, 95 and -1, must give no name rather than read outside the
  // catalogue.
  EXPECT_FALSE(game::eventName(static_cast<Events>(95)));
  EXPECT_FALSE(game::eventName(static_cast<Events>(-1)));
}

// Stands in for the analytics service and copies each name, since a string_view need not outlive
// the call.
struct Recorder : engine::AnalyticsClient {
  void logEvent(std::string_view name) override { events.emplace_back(name); }
  std::vector<std::string> events;
};

class LogHelperTest : public ::testing::Test {
 protected:
  void SetUp() override { t->device().setAnalytics(&sent); }
  // Reduces the sink to its lines of type log, each cut to start at its text field, so whatever
  // precedes that field does not matter. The tail stays, which is why the expected strings end in
  // a closing brace.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const auto& l : t.sink.lines)
      if (l.find("\"type\":\"log\"") != std::string::npos) out.push_back(l.substr(l.find("\"text\":")));
    return out;
  }
  TestWorld t;
  Recorder sent;
};

TEST_F(LogHelperTest, SenderSendsTheBareNameAndWritesItBehindThePrefix) {
  struct Case {
    Events value;
    std::vector<std::string> events, lines;
  };
  // The two rewards are in the catalogue without a name and 120 is outside it; in both cases
  // neither an event nor a line may appear.
  const Case cases[] = {
      {Events::Interstitial_NoInventory_High_Ecpm,
       {"Admob_iAd_NoInventery_H_Ecpm"},
       {R"("text":"ZU >> Admob_iAd_NoInventery_H_Ecpm"})"}},
      {Events::SmallBanner_NoInventory_HighEcpm,
       {"Admob_AB_NoInventory_H_Ecpm"},
       {R"("text":"ZU >> Admob_AB_NoInventory_H_Ecpm"})"}},
      {Events::RewardedAdReward_H_ECPM, {}, {}},
      {Events::RewardedInterstitialAdReward_M_ECPM, {}, {}},
      {static_cast<Events>(120), {}, {}},
  };
  for (const auto& c : cases) {
    // Both records are emptied so that a case is judged by its own output and not by what the case
    // before it left.
    sent.events.clear();
    t.sink.lines.clear();
    game::LogHelper::LogSender(*t, c.value);
    EXPECT_EQ(sent.events, c.events) << static_cast<int>(c.value);
    EXPECT_EQ(lines(), c.lines) << static_cast<int>(c.value);
  }
}

TEST_F(LogHelperTest, SilencedLogsStillSendTheEvent) {
  // Turning diagnostics off silences the written line but must not stop the analytics event, which
  // takes the text unchanged and without the prefix.
  t->log().setDiagnosticsOff(true);
  game::LogHelper::LogGAEvent(*t, "Interstitial ad was clicked.");
  EXPECT_EQ(sent.events, (std::vector<std::string>{"Interstitial ad was clicked."}));
  EXPECT_TRUE(lines().empty());
}

TEST_F(LogHelperTest, LevelLinesAreWrittenAndSendNothing) {
  game::LogHelper::MissionOrLevelFailEventLog(*t, "Repair", 3);
  game::LogHelper::MissionOrLevelStartedEventLog(*t, "Repair", 12);
  // An empty mission and level 0 are written as they are, which leaves two underscores in a row:
  // LevelComplete__Level_0.
  game::LogHelper::MissionOrLevelCompletedEventLog(*t, "", 0);
  // The fail line says Level_Number before the number, while the started and completed lines say
  // just Level.
  EXPECT_EQ(lines(), (std::vector<std::string>{R"("text":"ZU >> LevelFail_Repair_Level_Number_3"})",
                                               R"("text":"ZU >> LevelStarted_Repair_Level_12"})",
                                               R"("text":"ZU >> LevelComplete__Level_0"})"}));
  EXPECT_TRUE(sent.events.empty());
}

}  // namespace
