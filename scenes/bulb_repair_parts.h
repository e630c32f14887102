// The repair's ten loose parts, in the order the repair brings them: how each is dragged into place, and the
// repair's step that its placing calls.
#pragma once

#include <span>
#include <string_view>

#include "interaction/drag.h"

namespace game {

struct RepairPart {
  std::string_view name;
  std::string_view step;  // called on the repair's script once the part is placed
  PartPlacement placement;
};

std::span<const RepairPart> repairParts();

// The part's row by its object's name; null for a part the repair does not know.
const RepairPart* repairPart(std::string_view name);

// Attaches the parts' drag to `part` with its row, its placing calling the row's step on `script`; a part the
// repair does not know gets the drag without a row, and only follows.
ExteriorCleaningDrag* attachPartDrag(engine::World& w, engine::GameObject& part, engine::ObjectId script);

}  // namespace game
