// How the simulated networks answer, per ad format and tier: fill or not, the kind of failure, the latency.
// The three behaviours `--ads` picks (fill, none, fail) are tables in content/config/ads.json; driver
// commands change single rows while a script runs.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ads/primary_ad_client.h"
#include "engine/world.h"

namespace game {

// The primary network's eCPM tiers, and the secondary network standing behind the full-screen formats.
enum class AdTier { High, Medium, Low, Secondary };
std::string_view tierName(AdTier t);

// fill: loads after the latency. nofill: the load is answered "No fill.". error: it fails with an error.
// openfail: a full-screen ad loads but fails to open when shown. showfail: a secondary placement loads but
// fails to show.
enum class Outcome { Fill, NoFill, Error, OpenFail, ShowFail };
std::string_view outcomeName(Outcome o);

enum class ConsentOutcome { Required, NotRequired, Error };
enum class DependencyOutcome { Available, Missing };

struct NetworkRow {
  Outcome outcome = Outcome::Fill;
  double latency = 1;
};

struct UnitInfo {
  AdFormat format;
  AdTier tier;
};

class NetworkConfig {
 public:
  static NetworkConfig& of(engine::World& w) { return w.service<NetworkConfig>(); }
  NetworkConfig();

  // content/config/ads.json. A missing or bad file is one content error line; the built-in tables stay.
  void load(engine::World& w);
  // fill, none or fail; false (and nothing changes) for any other name.
  bool useProfile(std::string_view name);
  const std::string& profile() const { return profileName_; }

  static std::optional<AdFormat> parseFormat(std::string_view s);
  static std::optional<AdTier> parseTier(std::string_view s);
  static std::optional<Outcome> parseOutcome(std::string_view s);
  static bool hasRow(AdFormat f, AdTier t);
  static bool allows(AdFormat f, AdTier t, Outcome o);

  // Every valid (format, tier) has a row.
  NetworkRow& row(AdFormat f, AdTier t) { return active_.rows[index(f, t)]; }
  const UnitInfo* unit(const std::string& id) const;
  std::optional<AdFormat> placement(const std::string& id) const;
  bool knownSecondaryApp(const std::string& id) const;

  ConsentOutcome consent = ConsentOutcome::Required;
  double consentLatency = 0.3;
  DependencyOutcome analytics = DependencyOutcome::Available;
  double analyticsLatency = 0.2;
  bool secondaryInitFails = false;
  double primaryInit = 0.4, secondaryInit = 0.3;
  double rewardSeconds = 5;   // a rewarded ad pays out, and may be closed, after this long on screen
  double bannerRefresh = 60;  // a loaded banner asks for a new ad this often; 0 never
  std::string currency = "USD";
  int64_t revenueMicros(AdFormat f) const { return revenue_[static_cast<size_t>(f)]; }

 private:
  static constexpr size_t TIERS = 4, FORMATS = 6;
  static size_t index(AdFormat f, AdTier t) {
    return static_cast<size_t>(f) * TIERS + static_cast<size_t>(t);
  }
  struct Profile {
    std::array<NetworkRow, FORMATS * TIERS> rows{};
    ConsentOutcome consent = ConsentOutcome::Required;
    double consentLatency = 0.3;
    DependencyOutcome analytics = DependencyOutcome::Available;
    double analyticsLatency = 0.2;
    bool secondaryInitFails = false;
  };
  static Profile builtIn(std::string_view name);
  void apply(const Profile& p);

  std::map<std::string, Profile, std::less<>> profiles_;
  Profile active_;
  std::string profileName_ = "fill";
  std::map<std::string, UnitInfo, std::less<>> units_;
  std::map<std::string, AdFormat, std::less<>> placements_;
  std::vector<std::string> secondaryApps_;
  std::array<int64_t, FORMATS> revenue_{2000, 5000, 4000, 2000, 100, 300};
};

}  // namespace game
