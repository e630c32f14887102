/*
 * Holds the answer tables of the simulated networks and fills them from JSON. The constructor
 * builds three profiles in code and applies "fill", so lookups work before load runs or when it
 * finds no file. load lays the file's entries over fresh built-in profiles, then applies the
 * selected one again. Applying copies a profile into active_ and the public fields, which are what
 * callers read and change; the stored profiles stay as they were. Units, placements, timing and
 * revenue sit outside the profiles and survive a switch.
 */
#include "ads/network_config.h"

#include <nlohmann/json.hpp>

#include "engine/json_file.h"
#include "engine/read_file.h"

namespace game {

namespace {

constexpr std::array<AdFormat, 6> ALL_FORMATS = {
    AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
    AdFormat::AppOpen,      AdFormat::Banner,   AdFormat::MediumRectangle};
constexpr std::array<AdTier, 4> ALL_TIERS = {AdTier::High, AdTier::Medium, AdTier::Low, AdTier::Secondary};
constexpr std::array<Outcome, 5> ALL_OUTCOMES = {Outcome::Fill, Outcome::NoFill, Outcome::Error,
                                                 Outcome::OpenFail, Outcome::ShowFail};

// Parses by comparing s with what the name function writes for each value, so names and parsing
// can't drift apart. The match is exact: "high" gives AdTier::High, "High" gives nullopt. A value
// left out of the array can't be parsed.
template <typename E, size_t N, typename Name>
std::optional<E> byName(const std::array<E, N>& all, std::string_view s, Name name) {
  for (E e : all)
    if (name(e) == s) return e;
  return std::nullopt;
}

bool isBanner(AdFormat f) {
  return !isFullScreen(f);
}

// An object's text field, or "" when it is missing or not a text (json::value would throw on a number).
std::string textAt(const nlohmann::json& o, const char* key) {
  if (!o.is_object()) return {};
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string_view tierName(AdTier t) {
  switch (t) {
    case AdTier::High:
      return "high";
    case AdTier::Medium:
      return "medium";
    case AdTier::Low:
      return "low";
    case AdTier::Secondary:
      return "secondary";
  }
  // Reached only by a value outside the enum, since the switch covers each tier.
  return "";
}

std::string_view outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Fill:
      return "fill";
    case Outcome::NoFill:
      return "nofill";
    case Outcome::Error:
      return "error";
    case Outcome::OpenFail:
      return "openfail";
    case Outcome::ShowFail:
      return "showfail";
  }
  return "";
}

std::optional<AdFormat> NetworkConfig::parseFormat(std::string_view s) {
  return byName(ALL_FORMATS, s, formatName);
}
std::optional<AdTier> NetworkConfig::parseTier(std::string_view s) {
  return byName(ALL_TIERS, s, tierName);
}
std::optional<Outcome> NetworkConfig::parseOutcome(std::string_view s) {
  return byName(ALL_OUTCOMES, s, outcomeName);
}

bool NetworkConfig::hasRow(AdFormat f, AdTier t) {
  // Banners have a medium and a low tier; the full-screen formats one high tier, and the secondary network
  // stands behind the interstitial and the rewarded video.
  if (isBanner(f)) return t == AdTier::Medium || t == AdTier::Low;
  if (t == AdTier::High) return true;
  return t == AdTier::Secondary && (f == AdFormat::Interstitial || f == AdFormat::Rewarded);
}

// Tells whether a row may be given this outcome. An interstitial may have openfail at High and
// showfail at Secondary, but not the other way round; a banner may have neither. Fill, nofill and
// error suit any row that exists.
bool NetworkConfig::allows(AdFormat f, AdTier t, Outcome o) {
  if (!hasRow(f, t)) return false;
  if (o == Outcome::OpenFail) return isFullScreen(f) && t != AdTier::Secondary;
  if (o == Outcome::ShowFail) return t == AdTier::Secondary;
  return true;
}

// The baseline of a profile, before the file has its say. A name other than "none" or "fail" gets
// the filling tables, with consent required and analytics available.
NetworkConfig::Profile NetworkConfig::builtIn(std::string_view name) {
  Profile p;
  for (AdFormat f : ALL_FORMATS)
    for (AdTier t : ALL_TIERS) {
      Outcome o = Outcome::Fill;
      if (name == "none") o = Outcome::NoFill;
      // Openfail exists only for the primary full-screen ads, so banners and the secondary tier
      // fail with a plain error instead.
      if (name == "fail") o = isBanner(f) || t == AdTier::Secondary ? Outcome::Error : Outcome::OpenFail;
      // Combinations that hasRow refuses are filled too, which keeps the table dense. With four
      // tiers to a format, Rewarded (1) at Low (2) is row 1 * 4 + 2 = 6.
      p.rows[index(f, t)] = {o, 1.0};
    }
  if (name == "none") p.consent = ConsentOutcome::NotRequired;
  if (name == "fail") {
    p.consent = ConsentOutcome::Error;
    p.analytics = DependencyOutcome::Missing;
    p.secondaryInitFails = true;
  }
  return p;
}

NetworkConfig::NetworkConfig() {
  for (const char* n : {"fill", "none", "fail"}) profiles_[n] = builtIn(n);
  apply(profiles_["fill"]);
}

// Copies the profile, so a later change through row() touches active_ alone and choosing the
// profile again undoes it. The consent, analytics and secondaryInitFails fields are overwritten
// the same way.
void NetworkConfig::apply(const Profile& p) {
  active_ = p;
  consent = p.consent;
  consentLatency = p.consentLatency;
  analytics = p.analytics;
  analyticsLatency = p.analyticsLatency;
  secondaryInitFails = p.secondaryInitFails;
}

bool NetworkConfig::useProfile(std::string_view name) {
  auto it = profiles_.find(name);
  if (it == profiles_.end()) return false;
  // Takes the map's own key after the lookup is finished, because name may be a view of
  // profileName_ itself, as it is when load calls this.
  profileName_ = it->first;
  apply(it->second);
  return true;
}

const UnitInfo* NetworkConfig::unit(const std::string& id) const {
  auto it = units_.find(id);
  return it == units_.end() ? nullptr : &it->second;
}

std::optional<AdFormat> NetworkConfig::placement(const std::string& id) const {
  auto it = placements_.find(id);
  if (it == placements_.end()) return std::nullopt;
  return it->second;
}

bool NetworkConfig::knownSecondaryApp(const std::string& id) const {
  for (const auto& a : secondaryApps_)
    if (a == id) return true;
  return false;
}

// Reads the sections one after another and checks them entry by entry: a bad unit, placement or
// row is reported and skipped while its neighbours still load. What an earlier section stored
// stays when a later one is bad.
void NetworkConfig::load(engine::World& w) {
  const std::string file = w.scenes().contentDir() + "/config/ads.json";
  // A content pack without ads has no such file; its networks know no ad unit.
  if (engine::pathKind(file) == engine::PathKind::Missing) {
    w.log().line("ads: " + file + " is not there; the simulated networks know no ad unit", "info");
    return;
  }
  std::string error;
  const auto parsed = engine::readJsonFile(file, error, {256u << 10, 16});
  if (!parsed) return w.log().contentError(error);
  const nlohmann::json& doc = *parsed;
  auto bad = [&](const std::string& path, const std::string& expected) {
    w.log().contentError(file + ": " + path + ": expected " + expected);
  };
  if (!doc.is_object()) return bad("/", "a JSON object");
  // Overwrites out only with a valid number. A missing key keeps the current value silently; -1 or
  // a text keeps it and is reported; 0 is accepted.
  auto number = [&](const nlohmann::json& o, const char* key, double& out, const std::string& path) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (it->is_number() && it->get<double>() >= 0)
      out = it->get<double>();
    else
      bad(path + "/" + key, "a number of seconds, 0 or more");
  };
  if (auto u = doc.find("units"); u != doc.end() && u->is_object()) {
    for (auto& [id, v] : u->items()) {
      std::optional<AdFormat> f;
      std::optional<AdTier> t;
      if (!textAt(v, "format").empty()) f = parseFormat(textAt(v, "format"));
      if (!textAt(v, "tier").empty()) t = parseTier(textAt(v, "tier"));
      // The two empty checks must come first, as hasRow dereferences both. A banner at "high" is
      // refused for having no such row, and Secondary is refused because that network's ads are
      // listed under placements.
      if (!f || !t || !hasRow(*f, *t) || *t == AdTier::Secondary) {
        bad("/units/" + id, "{\"format\": a primary format, \"tier\": one of its tiers}");
        continue;
      }
      units_[id] = {*f, *t};
    }
  }
  if (auto p = doc.find("placements"); p != doc.end() && p->is_object()) {
    for (auto& [id, v] : p->items()) {
      auto f = v.is_string() ? parseFormat(v.get<std::string>()) : std::nullopt;
      // Having a secondary row is the test, which leaves interstitial and rewarded; "banner"
      // parses but is refused here.
      if (!f || !hasRow(*f, AdTier::Secondary)) {
        bad("/placements/" + id, "\"interstitial\" or \"rewarded\"");
        continue;
      }
      placements_[id] = *f;
    }
  }
  // Entries that are not texts are passed over without a report.
  if (auto a = doc.find("secondaryApps"); a != doc.end() && a->is_array())
    for (const auto& v : *a)
      if (v.is_string()) secondaryApps_.push_back(v.get<std::string>());
  if (auto t = doc.find("timing"); t != doc.end() && t->is_object()) {
    number(*t, "primaryInit", primaryInit, "/timing");
    number(*t, "secondaryInit", secondaryInit, "/timing");
    number(*t, "rewardSeconds", rewardSeconds, "/timing");
    number(*t, "bannerRefresh", bannerRefresh, "/timing");
  }
  if (auto r = doc.find("revenue"); r != doc.end() && r->is_object()) {
    if (r->contains("currency") && (*r)["currency"].is_string())
      currency = (*r)["currency"].get<std::string>();
    // An unknown format name or an amount that is not an integer is skipped silently, and the
    // format keeps its default amount.
    if (auto m = r->find("micros"); m != r->end() && m->is_object())
      for (auto& [name, v] : m->items())
        if (auto f = parseFormat(name); f && v.is_number_integer())
          revenue_[static_cast<size_t>(*f)] = v.get<int64_t>();
  }
  // Without a profiles object the load ends here with a report: the units, timing and other
  // sections above are already taken, and the active profile is left alone.
  auto profiles = doc.find("profiles");
  if (profiles == doc.end() || !profiles->is_object())
    return bad("/profiles", "{\"fill\": ..., \"none\": ..., \"fail\": ...}");
  for (auto& [name, body] : profiles->items()) {
    const std::string path = "/profiles/" + name;
    if (!body.is_object()) {
      bad(path, "an object");
      continue;
    }
    // Starts from the built-in table, so the file need only list differences. A "fail" profile
    // that only sets banner "low" to "fill" still fails everywhere else, and that row keeps its
    // latency of 1 s.
    Profile p = builtIn(name);
    for (auto& [key, v] : body.items()) {
      const std::string at = path + "/" + key;
      if (key == "consent" || key == "analytics") {
        const std::string o = textAt(v, "outcome");
        if (key == "consent") {
          if (o == "required")
            p.consent = ConsentOutcome::Required;
          else if (o == "notrequired")
            p.consent = ConsentOutcome::NotRequired;
          else if (o == "error")
            p.consent = ConsentOutcome::Error;
          else
            bad(at + "/outcome", "required, notrequired or error");
          // Read whether or not the outcome was valid: an entry with only a latency is reported
          // for its outcome, yet its latency counts.
          if (v.is_object()) number(v, "latency", p.consentLatency, at);
        } else {
          if (o == "available")
            p.analytics = DependencyOutcome::Available;
          else if (o == "missing")
            p.analytics = DependencyOutcome::Missing;
          else
            bad(at + "/outcome", "available or missing");
          if (v.is_object()) number(v, "latency", p.analyticsLatency, at);
        }
        continue;
      }
      if (key == "secondaryInit") {
        if (v == "ok" || v == "error")
          p.secondaryInitFails = v == "error";
        else
          bad(at, "\"ok\" or \"error\"");
        continue;
      }
      // Any key left over must be a format, so a misspelt setting is reported here as an unknown
      // format.
      auto f = parseFormat(key);
      if (!f || !v.is_object()) {
        bad(at,
            "a format (interstitial, rewarded, rewarded-interstitial, app-open, banner, medium-rectangle)");
        continue;
      }
      for (auto& [tierKey, r] : v.items()) {
        auto t = parseTier(tierKey);
        auto o = parseOutcome(textAt(r, "outcome"));
        // The fallback only gives allows a value to take; a missing or unknown outcome is still
        // refused by the !o test below.
        const Outcome outcome = o.value_or(Outcome::Fill);
        if (!t || !hasRow(*f, *t) || !o || !allows(*f, *t, outcome)) {
          bad(at + "/" + tierKey, "a tier of this format with an outcome it can have");
          continue;
        }
        NetworkRow& row = p.rows[index(*f, *t)];
        row.outcome = outcome;
        // Here r is an object, since textAt finds no outcome in anything else. A bad latency is
        // reported but the outcome just stored stays.
        number(r, "latency", row.latency, at + "/" + tierKey);
      }
    }
    // Replaces the stored profile of that name, or adds a new one that useProfile will then
    // accept.
    profiles_[name] = p;
  }
  // The loop changed only stored profiles. Without this, active_ and the public fields would keep
  // the tables applied before the load; it also discards single-row changes made until now.
  useProfile(profileName_);
}

}  // namespace game
