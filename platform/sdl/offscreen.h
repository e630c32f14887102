// Renders a world's current frame without a window, with SDL's software renderer, to a PNG file.
#pragma once

#include <memory>
#include <string>

#include "engine/world.h"

namespace sdlfront {

// False when the PNG cannot be written or an image of the frame cannot be read; `error` then says which.
bool renderToPng(engine::World& w, const std::string& contentDir, const std::string& file, int width = 1280,
                 int height = 720, std::string* error = nullptr);

// One offscreen surface kept for a run's screenshots, so art rasterised for one shot serves the next.
class OffscreenCamera {
 public:
  OffscreenCamera(std::string contentDir, int width, int height);
  ~OffscreenCamera();
  OffscreenCamera(const OffscreenCamera&) = delete;
  OffscreenCamera& operator=(const OffscreenCamera&) = delete;
  // False, with `error` saying why, as renderToPng.
  bool shoot(engine::World& w, const std::string& file, std::string* error = nullptr);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
  std::string contentDir_;
  int width_, height_;
};

}  // namespace sdlfront
