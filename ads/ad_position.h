// The screen positions of banners and the medium rectangle, as the primary ad client numbers and names them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class saveADPos {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

inline constexpr std::array<std::string_view, 7> AD_POSITION_NAMES = {
    "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};

// The text form stored under "AdPosition" is the member name.
constexpr std::string_view positionName(saveADPos p) {
  return AD_POSITION_NAMES[static_cast<int>(p)];
}

// The side of the screen a position hugs: x -1 left, 0 centre, 1 right; y -1 bottom, 0 centre, 1 top.
constexpr std::array<float, 2> positionAlign(saveADPos p) {
  switch (p) {
    case saveADPos::Top:
      return {0, 1};
    case saveADPos::Bottom:
      return {0, -1};
    case saveADPos::TopLeft:
      return {-1, 1};
    case saveADPos::TopRight:
      return {1, 1};
    case saveADPos::BottomLeft:
      return {-1, -1};
    case saveADPos::BottomRight:
      return {1, -1};
    case saveADPos::Center:
      return {0, 0};
  }
  return {0, 0};
}

// Only an exact member name is a position; anything else (a missing key reads "") is none.
constexpr std::optional<saveADPos> positionFromName(std::string_view text) {
  for (size_t i = 0; i < AD_POSITION_NAMES.size(); ++i)
    if (AD_POSITION_NAMES[i] == text) return static_cast<saveADPos>(i);
  return std::nullopt;
}

}  // namespace game
