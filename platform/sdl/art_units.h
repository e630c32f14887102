// How many output pixels a world unit is at the size the art is authored for.
#pragma once

namespace sdlfront {

inline constexpr float PX_PER_UNIT = 120.0f;  // art is authored at 1280x720, 6 units high

}  // namespace sdlfront
