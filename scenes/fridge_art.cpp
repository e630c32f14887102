// Keeping a fridge's cabinet still when its open picture gives way to the closed one.
#include "scenes/fridge_art.h"

#include <string>

namespace game {

void showClosedFrame(engine::World& w, engine::GameObject& fridge, std::string_view frame) {
  if (!fridge.sprite || fridge.sprite->frame == frame) return;
  fridge.sprite->frame = std::string(frame);
  float scale = w.hierarchy().lossyScale(fridge).x;
  engine::Vec3 p = w.hierarchy().position(fridge);
  w.hierarchy().setPosition(fridge, {p.x - OPEN_FRAME_SHIFT * scale, p.y, p.z});
  // The door's 180 px go, and the area is centred on the cabinet, which is now the object's centre.
  if (fridge.collider) fridge.collider->size.x -= 2 * OPEN_FRAME_SHIFT;
}

}  // namespace game
