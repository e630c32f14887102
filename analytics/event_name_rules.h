// The names our collector accepts for an event: 1 to 40 characters, an ASCII letter first, then ASCII
// letters, digits and underscores. The game's names are queued as given; those these rules refuse go up
// under another name (upload_names.h).
#pragma once

#include <string>
#include <string_view>

namespace analytics {

constexpr std::size_t MAX_EVENT_NAME = 40;

// Empty when the collector accepts the name, else why it refuses it.
std::string collectorRefuses(std::string_view name);

}  // namespace analytics
