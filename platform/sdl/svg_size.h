// The pixel size an SVG's root element declares, read as the rasteriser reads it, without drawing it.
#pragma once

#include <optional>
#include <string_view>

namespace sdlfront {

struct SvgSize {
  int w = 0, h = 0;
};

// The root's width and height in px (a bare number or "px"), rounded up as the rasteriser rounds them;
// nullopt when the root gives its size some other way (other units, percentages, only a viewBox), so the
// caller draws the picture to learn it.
std::optional<SvgSize> svgRootSize(std::string_view svg);

}  // namespace sdlfront
