#include "scenes/power_check.h"

#include <array>

#include "engine/world.h"
#include "game/effects.h"
#include "game/game_state.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

namespace {

// Objects are looked up by name at every use; a missing one is a content error, logged once per use.
GameObject* named(engine::World& w, std::string_view name) {
  GameObject* o = w.find(name);
  if (!o) w.error("Fridge1: the scene has no active object named \"" + std::string(name) + "\"");
  return o;
}

void setButton(engine::World& w, std::string_view name, bool on) {
  if (GameObject* o = named(w, name)) o->setButton(on);
}

void setAlpha(engine::World& w, std::string_view name, float a) {
  if (GameObject* o = named(w, name)) o->setAlpha(a);
}

void setFrame(engine::World& w, std::string_view name, std::string_view frame) {
  if (GameObject* o = named(w, name); o && o->sprite) o->sprite->frame = frame;
}

}  // namespace

std::span<const engine::StepEntry> Fridge1::steps() const {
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
  downArrow(w, 1.51f, -1.39f);
  setButton(w, "wire", true);
  const GameManager& gm = GameManager::Instance(w);
  if (gm.Fridge1) setFrame(w, "Fridge", "Fridge1");
  if (gm.Fridge2) setFrame(w, "Fridge", "Fridge2");
  if (gm.Fridge3) setFrame(w, "Fridge", "Fridge3");
}

void Fridge1::update() {
  world().flags().orientation = "LandscapeLeft";
}

void Fridge1::clickWire() {
  engine::World& w = world();
  setButton(w, "wire", false);
  setAlpha(w, "Arrow", 0);
  setAlpha(w, "wire", 0);
  setAlpha(w, "wire2", 1);
  setAlpha(w, "wirex", 1);
  invoke("BtnTrue", 1);
}

void Fridge1::BtnTrue() {
  downArrow(world(), 3.1f, -0.46f);
  setButton(world(), "On", true);
  a1 = true;
}

void Fridge1::clickOn() {
  engine::World& w = world();
  setButton(w, "On", false);
  setAlpha(w, "Arrow", 0);
  if (a1) {
    setFrame(w, "On", "Onbtn");
    w.playParticles("Flare");
    w.playSound("ShortSound");
    invoke("BtnTrue2", 2);
    a1 = false;
  }
  if (a2) {
    setFrame(w, "On", "offbtn");
    w.stopParticles("Flare");
    invoke("PlugOut", 1);
    w.stopSound("ShortSound");
    a2 = false;
  }
}

void Fridge1::BtnTrue2() {
  downArrow(world(), 3.1f, -0.46f);
  setButton(world(), "On", true);
  a2 = true;
}

void Fridge1::PlugOut() {
  downArrow(world(), 2.02f, -0.5f);
  setButton(world(), "wire2", true);
}

void Fridge1::clickWire2() {
  engine::World& w = world();
  setButton(w, "wire2", false);
  setAlpha(w, "Arrow", 0);
  setAlpha(w, "wire2", 0);
  setAlpha(w, "wirex", 0);
  setAlpha(w, "wire", 1);
  invoke("CameraView", 1.5f);
}

void Fridge1::CameraView() {
  engine::World& w = world();
  startSequence(CameraZoom());
  if (GameObject* cam = named(w, "Camera")) {
    w.tween(*cam, engine::moveXY(0, 0));
  }
}

// One pass per sequence: each pass that leaves the zoom below 1.1 starts the next.
engine::Sequence Fridge1::CameraZoom() {
  co_await engine::wait(0.005);
  engine::World& w = world();
  GameObject* cam = named(w, "Camera");
  if (!cam || !cam->camera) co_return;
  cam->camera->zoom += 0.005f;
  if (cam->camera->zoom < 1.1f)
    startSequence(CameraZoom());
  else
    invoke("NextCome", 1.3f);
}

void Fridge1::NextCome() {
  engine::World& w = world();
  GameObject* next = named(w, "Next");
  if (!next) return;
  w.tween(*next, engine::moveXY(3.42f, -2.14f));
  next->setButton(true);
  if (auto* fx = w.add<ButtonEffect>(*next)) fx->setEnabled(true);
}

void Fridge1::clickNext() {
  engine::World& w = world();
  GameManager& gm = GameManager::Instance(w);
  if (gm.Fridge1) {
    gm.SelectionJ = 4;
    w.loadScene(2);
  }
  if (gm.Fridge2) {
    gm.SelectionJ = 5;
    w.loadScene(2);
  }
  if (gm.Fridge3) {
    gm.SelectionJ = 6;
    w.loadScene(2);
  }
}

void registerPowerCheck(engine::Registry& r) {
  r.add<Fridge1>();
}

}  // namespace game
