/*
 * Builds a scene of three texts as JSON in memory and gives it to the world's scene loader, so the
 * message needs no scene file of its own.
 */
#include "platform/error_screen.h"

#include <nlohmann/json.hpp>

namespace platform {

void showErrorScreen(engine::World& w, const std::string& error) {
  using nlohmann::json;
  auto text = [](const char* name, float y, const std::string& words, float size) {
    return json{
        {"name", name},
        {"pos", {0, y, 0}},
        {"text", {{"text", words}, {"size", size}, {"color", "#FFF4E0"}, {"wrap", 9.5}, {"sorting", 1000}}}};
  };
  json scene = {{"name", "Error"},
                {"objects",
                 {text("ErrorTitle", 1.6f, "The game cannot go on: one of its files is broken.", 36),
                  text("ErrorDetail", 0, error, 20),
                  text("ErrorHint", -1.8f,
                       "Reinstalling the game puts its files right. Close the window to quit.", 22)}}};
  std::string err;
  // A scene that fails to load is only logged; the caller gets no result.
  if (!w.loadSceneJson(scene.dump(), err)) w.log().error("the error screen could not be shown: " + err);
}

}  // namespace platform
