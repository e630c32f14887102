// Gzip compression of an upload's body, through zlib.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace analytics {

// Nullopt only when zlib fails (out of memory).
std::optional<std::string> gzip(std::string_view data);

}  // namespace analytics
