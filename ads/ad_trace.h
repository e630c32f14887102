// The trace's `ad` lines: what the simulated networks were asked and what they answered, so a reader sees the
// waterfall move. {"type":"ad","format":...,"tier":...|"network":"secondary","action":...,"unit":...}
#pragma once

#include <string_view>

#include "ads/network_config.h"
#include "engine/world.h"

namespace game {

// One ad unit or placement of a format; the secondary network's lines carry "network" in place of a tier. An
// extra field, when named, ends the line (a banner's position, an error's code).
void adLine(engine::World& w, AdFormat format, AdTier tier, std::string_view action, std::string_view unit,
            std::string_view extraKey = {}, std::string_view extraValue = {});
// A request for an ad; one made without the player's consent to personalised ads says so.
void loadLine(engine::World& w, AdFormat format, AdTier tier, std::string_view unit, bool personalised);
// A network-wide step: its initialisation, the consent service, the analytics client's start-up.
void serviceLine(engine::World& w, std::string_view network, std::string_view action,
                 std::string_view extraKey = {}, std::string_view extraValue = {});

}  // namespace game
