// The simulated networks' table: the shipped file reads cleanly and knows every unit the splash asks for, and
// each behaviour `--ads` names means what the README says.
#include "ads/network_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "support/test_world.h"

namespace {

using game::AdFormat;
using game::AdTier;
using game::NetworkConfig;
using game::Outcome;
using testing_support::TestWorld;

// Walks the splash scene's script fields and looks up each network id in the loaded table, so an
// id changed in one of the two files without the other fails here.
TEST(NetworkConfig, TheShippedFileReadsCleanlyAndKnowsEveryUnitTheGameUses) {
  TestWorld t({}, COOLFIX_CONTENT);
  NetworkConfig& cfg = NetworkConfig::of(*t);
  cfg.load(*t);
  EXPECT_EQ(t.sink.count({"error"}), 0) << (t.sink.lines.empty() ? "" : t.sink.lines[0]);
  std::ifstream in(std::string(COOLFIX_CONTENT) + "/scenes/splash.json");
  auto splash = nlohmann::json::parse(in);
  int checked = 0;
  for (const auto& o : splash["objects"]) {
    const nlohmann::json scripts = o.value("scripts", nlohmann::json::array());
    for (const auto& s : scripts) {
      if (!s.is_object()) continue;  // a script named alone has no fields
      // Kept in a named variable because items() refers to the object it is called on; looping
      // over a temporary would leave that reference dangling.
      const nlohmann::json fields = s.value("fields", nlohmann::json::object());
      for (auto& [key, v] : fields.items()) {
        // The live and test records and the app-open unit are on the network; the iOS record is never used.
        if (!v.is_string() || key.rfind("IosAndroid_ID.", 0) == 0) continue;
        std::string id = v.get<std::string>();
        // Unity is tested before ID because a record's prefix can itself contain ID, as
        // IosAndroid_ID. does, and a secondary network's key would then be looked up as a primary
        // unit.
        if (key.find("Unity") != std::string::npos) {
          // Keys ending in UnityId name an app; the other Unity keys name placements, which have a
          // separate lookup.
          bool known = key.ends_with("UnityId") ? cfg.knownSecondaryApp(id) : cfg.placement(id).has_value();
          EXPECT_TRUE(known) << key << " = " << id;
        } else if (key.find("ID") != std::string::npos || key == "_adUnitId") {
          EXPECT_NE(cfg.unit(id), nullptr) << key << " = " << id;
        } else {
          continue;
        }
        ++checked;
      }
    }
  }
  // Twelve ids in each of two records plus the app-open unit make 25. The exact count keeps the
  // test from passing when renamed keys make the loop skip ids.
  EXPECT_EQ(checked, 2 * 12 + 1);
}

TEST(NetworkConfig, EachProfileAnswersAsItsNameSays) {
  TestWorld t({}, COOLFIX_CONTENT);
  NetworkConfig& cfg = NetworkConfig::of(*t);
  cfg.load(*t);
  // One format and tier, with the outcome wanted under each of the three profiles.
  struct Row {
    AdFormat f;
    AdTier tier;
    Outcome fill, none, fail;
  };
  // Under fail, the full-screen formats load and then fail to open at the high tier, while the
  // secondary tier and both banner formats report a load error. OpenFail is no choice for a
  // banner: the last test shows it being refused there.
  const Row rows[] = {
      {AdFormat::Interstitial, AdTier::High, Outcome::Fill, Outcome::NoFill, Outcome::OpenFail},
      {AdFormat::Interstitial, AdTier::Secondary, Outcome::Fill, Outcome::NoFill, Outcome::Error},
      {AdFormat::Rewarded, AdTier::High, Outcome::Fill, Outcome::NoFill, Outcome::OpenFail},
      {AdFormat::Rewarded, AdTier::Secondary, Outcome::Fill, Outcome::NoFill, Outcome::Error},
      {AdFormat::RewardedInterstitial, AdTier::High, Outcome::Fill, Outcome::NoFill, Outcome::OpenFail},
      {AdFormat::AppOpen, AdTier::High, Outcome::Fill, Outcome::NoFill, Outcome::OpenFail},
      {AdFormat::Banner, AdTier::Medium, Outcome::Fill, Outcome::NoFill, Outcome::Error},
      {AdFormat::Banner, AdTier::Low, Outcome::Fill, Outcome::NoFill, Outcome::Error},
      {AdFormat::MediumRectangle, AdTier::Medium, Outcome::Fill, Outcome::NoFill, Outcome::Error},
      {AdFormat::MediumRectangle, AdTier::Low, Outcome::Fill, Outcome::NoFill, Outcome::Error},
  };
  // The order matters: fail comes last, and the checks after the loop read the profile left
  // active.
  for (const char* profile : {"fill", "none", "fail"}) {
    ASSERT_TRUE(cfg.useProfile(profile));
    for (const Row& r : rows) {
      // The conversion to std::string makes == compare the text; two const char pointers would be
      // compared by address.
      Outcome want = std::string(profile) == "fill"   ? r.fill
                     : std::string(profile) == "none" ? r.none
                                                      : r.fail;
      EXPECT_EQ(cfg.row(r.f, r.tier).outcome, want)
          << profile << " " << game::formatName(r.f) << " " << game::tierName(r.tier);
    }
  }
  // Consent and analytics are also set by the profile; these are the values under fail.
  EXPECT_EQ(cfg.consent, game::ConsentOutcome::Error);
  EXPECT_EQ(cfg.analytics, game::DependencyOutcome::Missing);
  // An unknown name is refused and leaves the active profile as it was.
  EXPECT_FALSE(cfg.useProfile("sometimes"));
  EXPECT_EQ(cfg.profile(), "fail");
}

TEST(NetworkConfig, ABadEntryNamesItsPathAndKeepsTheRest) {
  testing_support::TempDir dir("coolfix-ads-config");
  std::filesystem::create_directories(dir / "config");
  // The unnamed stream closes at the end of this statement, so the file is complete before load
  // reads it. It holds two bad entries, a banner unit at the high tier and an openfail outcome for
  // a banner, beside good ones that must survive.
  std::ofstream(dir / "config" / "ads.json") << R"({
    "units": {"u1": {"format": "interstitial", "tier": "high"}, "u2": {"format": "banner", "tier": "high"}},
    "profiles": {"fill": {"banner": {"medium": {"outcome": "openfail"}, "low": {"outcome": "nofill", "latency": 2}}}}})";
  TestWorld t({}, dir.string());
  NetworkConfig& cfg = NetworkConfig::of(*t);
  cfg.load(*t);
  // Each bad entry gives exactly one error, which carries its path in the JSON.
  EXPECT_EQ(t.sink.count({"error", "/units/u2"}), 1);
  EXPECT_EQ(t.sink.count({"error", "/profiles/fill/banner/medium"}), 1);
  EXPECT_NE(cfg.unit("u1"), nullptr);
  EXPECT_EQ(cfg.unit("u2"), nullptr);
  EXPECT_EQ(cfg.row(AdFormat::Banner, AdTier::Low).outcome, Outcome::NoFill);
  EXPECT_DOUBLE_EQ(cfg.row(AdFormat::Banner, AdTier::Low).latency, 2);
  // The refused medium entry falls back to Fill, while its neighbour low keeps its own outcome and
  // latency.
  EXPECT_EQ(cfg.row(AdFormat::Banner, AdTier::Medium).outcome, Outcome::Fill);
}

}  // namespace
