// The pixel size an SVG's root element declares, read as the rasteriser reads it, without drawing it.
#pragma once

#include <optional>
#include <string_view>

namespace sdlfront {

// Far over any picture of ours (the widest is 2560 px): a side past it is refused before it is drawn.
constexpr float MAX_SVG_SIDE = 8192;

struct SvgSize {
  int w = 0, h = 0;
  // The sides as declared; past MAX_SVG_SIDE, w and h are left 0 and the picture is not to be drawn.
  float declaredW = 0, declaredH = 0;
  bool tooLarge() const { return declaredW > MAX_SVG_SIDE || declaredH > MAX_SVG_SIDE; }
};

// The root's width and height (a bare number, px, pt, pc, mm, cm or in, at the rasteriser's 96 dpi), a side
// not given taken from the viewBox as the rasteriser takes it, rounded up as it rounds them; nullopt when the
// root gives its size some other way (percentages, font units, neither the side nor a viewBox).
std::optional<SvgSize> svgRootSize(std::string_view svg);

}  // namespace sdlfront
