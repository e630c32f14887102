// The drawing module's one entry: the window and the offscreen camera, as the program's core asks for them.
#include <filesystem>
#include <memory>

#include "platform/drawing.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/window_app.h"

namespace {

platform::Screenshot offscreenCamera(const std::string& contentDir, int width, int height) {
  auto camera = std::make_shared<sdlfront::OffscreenCamera>(contentDir, width, height);
  return [camera](engine::World& w, const std::string& file, std::string& error) {
    std::error_code ec;
    if (std::filesystem::path(file).has_parent_path())
      std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    return camera->shoot(w, file, &error);
  };
}

}  // namespace

extern "C" __attribute__((visibility("default")))
const platform::Drawing coolfix_drawing{&sdlfront::runWindow, &offscreenCamera};
