// The decoration (scene 12): six sticker buttons wake one at a time; each brings a sticker to drag onto the
// fridge and confirm with Place. Next, from the first placement on, carries the fridge and every sticker into
// the final scene as the persistent "Dravik".
#pragma once

#include <span>

#include "engine/registry.h"
#include "interaction/drag.h"
#include "scenes/scene_script.h"

namespace game {

// Attaches the sticker drag to `sticker` with the fridge's area; on the fridge, the sticker wakes
// "PlaceButton".
s5_Drag2* attachStickerDrag(engine::World& w, engine::GameObject& sticker);

// Scene wiring: "btn1".."btn6" call clickSticker with their number, "PlaceButton" calls PlaceButton and
// "Next" clickNext, all on this script's object. The sticker buttons, Place and Next start disabled. The
// stickers "S1".."S6" and "Fridge" go under "Dravik" when the player leaves.
class Decoration : public SceneScript {
 public:
  BEHAVIOUR_TYPE(Decoration)
  std::span<const engine::StepEntry> steps() const override;
  void start() override { Start(); }
  void update() override;

  void Start();
  void BtnTrue();
  void clickSticker(int num);
  void ItemsIn();
  void AddDragItems();
  void PlaceButton();
  void clickNext();

  int counter = 0;      // stickers brought in so far; "S" + counter is the one in play
  int counter2 = 0;     // the sticker button enabled last
  bool check1 = false;  // the Place button has been sent away after the sixth sticker
};

}  // namespace game
