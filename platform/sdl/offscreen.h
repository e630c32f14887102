// Renders a world's current frame without a window, with SDL's software renderer, to a PNG file.
#pragma once

#include <string>

#include "engine/world.h"

namespace sdlfront {

// False when the PNG cannot be written or an image of the frame cannot be read; `error` then says which.
bool renderToPng(engine::World& w, const std::string& contentDir, const std::string& file, int width = 1280,
                 int height = 720, std::string* error = nullptr);

}  // namespace sdlfront
