// Renders a world's current frame without a window, with SDL's software renderer, to a PNG file.
#pragma once

#include <string>

#include "engine/world.h"

namespace sdlfront {

bool renderToPng(engine::World& w, const std::string& contentDir, const std::string& file, int width = 1280,
                 int height = 720);

}  // namespace sdlfront
