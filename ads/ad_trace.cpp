/*
 * Writes the ad entries of the world's trace. Unit entries share one helper for their common
 * fields, and network-wide entries carry only a network and an action.
 */
#include "ads/ad_trace.h"

namespace game {

namespace {

// Writes either a network or a tier, never both, so a reader can tell the secondary network's
// entries by the missing tier.
void unitFields(engine::Trace::Line& line, AdFormat format, AdTier tier, std::string_view action,
                std::string_view unit) {
  line.str("format", formatName(format));
  if (tier == AdTier::Secondary)
    line.str("network", "secondary");
  else
    line.str("tier", tierName(tier));
  line.str("action", action).str("unit", unit);
}

}  // namespace

void adLine(engine::World& w, AdFormat format, AdTier tier, std::string_view action, std::string_view unit,
            std::string_view extraKey, std::string_view extraValue) {
  auto line = w.trace().line("ad");
  unitFields(line, format, tier, action, unit);
  if (!extraKey.empty()) line.str(extraKey, extraValue);
}

void loadLine(engine::World& w, AdFormat format, AdTier tier, std::string_view unit, bool personalised) {
  auto line = w.trace().line("ad");
  unitFields(line, format, tier, "load", unit);
  // Written only when false; an entry without the field means a personalised request.
  if (!personalised) line.boolean("personalised", false);
}

void serviceLine(engine::World& w, std::string_view network, std::string_view action,
                 std::string_view extraKey, std::string_view extraValue) {
  auto line = w.trace().line("ad");
  line.str("network", network).str("action", action);
  // An empty key means no extra field, and its value is then ignored.
  if (!extraKey.empty()) line.str(extraKey, extraValue);
}

}  // namespace game
