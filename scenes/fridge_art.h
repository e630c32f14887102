// How the fridge pictures line up: an open front is 540 px wide, the cabinet in its left 360 px and the open
// door in the rest; a closed front is the cabinet alone, 360 px wide. Both are drawn centred on the object.
#pragma once

#include <string_view>

#include "engine/world.h"

namespace game {

// Half the door's 180 px, in world units at scale 1: how far the cabinet sits left of an open frame's centre.
constexpr float OPEN_FRAME_SHIFT = 0.75f;

// Puts the closed frame in place of an open one: the cabinet stays where it stood and the tap area shrinks
// from cabinet and door to the cabinet.
void showClosedFrame(engine::World& w, engine::GameObject& fridge, std::string_view frame);

}  // namespace game
