/*
 * Lets a script change how the simulated ad networks answer, through the single command "ads". The
 * check function returns an empty string for good arguments and the text of the complaint for bad
 * ones; run then writes the arguments into the world's NetworkConfig. Since run relies on check
 * having accepted them, a form added to one needs its match in the other.
 */
#include "ads/script_commands.h"

#include <cmath>
#include <cstdlib>

#include "ads/ad_screen.h"
#include "ads/network_config.h"

namespace game {
namespace {

constexpr const char* USAGE =
    "usage: ads fill|none|fail | ads FORMAT TIER fill|nofill|error|openfail|showfail [LATENCY] | "
    "ads consent required|notrequired|error | ads analytics available|missing";

// The whole string must be a finite number, zero or more: "0.5" passes, while "", "0.5s", "-1",
// "inf" and "nan" do not.
bool isLatency(const std::string& s) {
  char* end = nullptr;
  const float f = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(f) && f >= 0;
}

std::string check(const engine::ScriptCommands::Args& a) {
  if (a.size() == 1) return a[0] == "fill" || a[0] == "none" || a[0] == "fail" ? "" : USAGE;
  if (a.size() == 2 && a[0] == "consent")
    return a[1] == "required" || a[1] == "notrequired" || a[1] == "error" ? "" : USAGE;
  if (a.size() == 2 && a[0] == "analytics") return a[1] == "available" || a[1] == "missing" ? "" : USAGE;
  if (a.size() != 3 && a.size() != 4) return USAGE;
  auto format = NetworkConfig::parseFormat(a[0]);
  auto tier = NetworkConfig::parseTier(a[1]);
  auto outcome = NetworkConfig::parseOutcome(a[2]);
  if (!format || !tier || !outcome) return USAGE;
  // The combination is tested last, because hasRow and allows need all the words parsed.
  if (!NetworkConfig::hasRow(*format, *tier)) return a[0] + " has no " + a[1] + " tier";
  if (!NetworkConfig::allows(*format, *tier, *outcome)) return a[0] + " " + a[1] + " cannot " + a[2];
  return a.size() == 3 || isLatency(a[3]) ? "" : USAGE;
}

std::string run(engine::World& w, const engine::ScriptCommands::Args& a) {
  NetworkConfig& cfg = NetworkConfig::of(w);
  if (a.size() == 1) {
    if (!cfg.useProfile(a[0])) return "no network profile named \"" + a[0] + "\"";
  } else if (a[0] == "consent") {
    cfg.consent = a[1] == "required"      ? ConsentOutcome::Required
                  : a[1] == "notrequired" ? ConsentOutcome::NotRequired
                                          : ConsentOutcome::Error;
  } else if (a[0] == "analytics") {
    cfg.analytics = a[1] == "available" ? DependencyOutcome::Available : DependencyOutcome::Missing;
  } else {
    // The parse results are dereferenced without a test, since check has already parsed the same
    // words.
    NetworkRow& row = cfg.row(*NetworkConfig::parseFormat(a[0]), *NetworkConfig::parseTier(a[1]));
    row.outcome = *NetworkConfig::parseOutcome(a[2]);
    // Without a fourth argument the row keeps the latency it had.
    if (a.size() == 4) row.latency = std::strtod(a[3].c_str(), nullptr);
  }
  return {};
}

}  // namespace

void addAdScriptCommands(engine::ScriptCommands& commands) {
  commands.add("ads", check, run);
  commands.closeCover = AdScreen::CLOSE;
  commands.answerPrompt = AdScreen::CONSENT_AGREE;
}

}  // namespace game
