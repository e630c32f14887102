/*
 * Runs the scene as a chain in which each step arms the next. A tap on the wire or the switch
 * turns its own button off, hides the arrow and names a later step for `invoke`; that step puts
 * the arrow over the next target and turns its button on. The switch is tapped twice in one round,
 * so `a1` and `a2` tell the two taps apart. Unplugging leads to the camera zoom, whose end brings
 * in "Next".
 */
#include "scenes/power_check.h"

#include <array>

#include "common/game_state.h"
#include "common/scene_index.h"
#include "common/through_loading.h"
#include "engine/world.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

std::span<const engine::StepEntry> Fridge1::steps() const {
  // Static because the returned span doesn't own the table. The strings are the names `invoke` is
  // given below, so a renamed step changes in both places; `CameraZoom` is started directly and
  // needs no entry.
  static constexpr std::array table{
      engine::step<&Fridge1::clickWire>("clickWire"),   engine::step<&Fridge1::BtnTrue>("BtnTrue"),
      engine::step<&Fridge1::clickOn>("clickOn"),       engine::step<&Fridge1::BtnTrue2>("BtnTrue2"),
      engine::step<&Fridge1::PlugOut>("PlugOut"),       engine::step<&Fridge1::clickWire2>("clickWire2"),
      engine::step<&Fridge1::CameraView>("CameraView"), engine::step<&Fridge1::NextCome>("NextCome"),
      engine::step<&Fridge1::clickNext>("clickNext"),
  };
  return table;
}

void Fridge1::start() {
  engine::World& w = world();
  a1 = false;
  a2 = false;
  downArrow(1.51f, -1.39f);
  setButton("wire", true);
  // The checks are independent, so with Fridge1 and Fridge3 both set the frame ends as "Fridge3",
  // and the grime, tested in the same order, ends as "film_3" to match.
  const GameManager& gm = GameManager::Instance(w);
  if (gm.Fridge1) setFrame("Fridge", "Fridge1");
  if (gm.Fridge2) setFrame("Fridge", "Fridge2");
  if (gm.Fridge3) setFrame("Fridge", "Fridge3");
  // The fridge comes in already grimy, with the marks the exterior cleaning takes off.
  if (gm.Fridge1) setFrame("Grime", "film_1");
  if (gm.Fridge2) setFrame("Grime", "film_2");
  if (gm.Fridge3) setFrame("Grime", "film_3");
}

void Fridge1::update() {
  world().device().flags().orientation = "LandscapeLeft";
}

void Fridge1::clickWire() {
  setButton("wire", false);
  setAlpha("Arrow", 0);
  setAlpha("wire", 0);
  setAlpha("wire2", 1);
  setAlpha("wirex", 1);
  invoke("BtnTrue", 1);
}

void Fridge1::BtnTrue() {
  downArrow(3.1f, -0.46f);
  setButton("On", true);
  a1 = true;
}

void Fridge1::clickOn() {
  engine::World& w = world();
  setButton("On", false);
  setAlpha("Arrow", 0);
  if (a1) {
    setFrame("On", "Onbtn");
    w.media().playParticles("Flare");
    w.media().playSound("ShortSound");
    invoke("BtnTrue2", 2);
    // `a2` is set only by the delayed `BtnTrue2`, so this same tap can't also fall into the
    // power-off branch below.
    a1 = false;
  }
  if (a2) {
    setFrame("On", "offbtn");
    w.media().stopParticles("Flare");
    invoke("PlugOut", 1);
    w.media().stopSound("ShortSound");
    a2 = false;
  }
}

void Fridge1::BtnTrue2() {
  downArrow(3.1f, -0.46f);
  setButton("On", true);
  a2 = true;
}

void Fridge1::PlugOut() {
  downArrow(2.02f, -0.5f);
  setButton("wire2", true);
}

void Fridge1::clickWire2() {
  setButton("wire2", false);
  setAlpha("Arrow", 0);
  setAlpha("wire2", 0);
  setAlpha("wirex", 0);
  setAlpha("wire", 1);
  invoke("CameraView", 1.5f);
}

// The slide and the zoom run side by side; `NextCome` hangs on the zoom alone, as the move is
// given no completion step.
void Fridge1::CameraView() {
  startSequence(CameraZoom());
  moveTo("Camera", 0, 0);
}

// One pass per sequence: each pass that leaves the zoom below 1.1 starts the next.
engine::Sequence Fridge1::CameraZoom() {
  co_await engine::wait(0.005);
  GameObject* cam = named("Camera");
  // Without a camera the zoom ends here and `NextCome` is not scheduled.
  if (!cam || !cam->camera) co_return;
  // From a zoom of 1.0 this takes about twenty passes of 0.005 to reach 1.1.
  cam->camera->zoom += 0.005f;
  if (cam->camera->zoom < 1.1f)
    startSequence(CameraZoom());
  else
    invoke("NextCome", 1.3f);
}

void Fridge1::NextCome() {
  nextComes(3.42f, -2.14f);
}

void Fridge1::clickNext() {
  engine::World& w = world();
  GameManager& gm = GameManager::Instance(w);
  // Flags of an earlier round stay set; the last fridge chosen wins, as the checks run in order.
  for (auto [set, index] :
       {std::pair{gm.Fridge1, scene::EMPTYING[0]}, std::pair{gm.Fridge2, scene::EMPTYING[1]},
        std::pair{gm.Fridge3, scene::EMPTYING[2]}})
    if (set) openThroughLoading(w, index);
}

void registerPowerCheck(engine::Registry& r) {
  r.add<Fridge1>();
}

}  // namespace game
