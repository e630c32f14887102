// The repair (scene 11): a new bulb behind the lamp cover, three wires and three pins in two close-ups, then
// the door, plug and switch, the back with the compressor and its two meter readings, the front again, Next.
#pragma once

#include <span>

#include "engine/registry.h"
#include "scenes/scene_script.h"

namespace game {

// Scene wiring: "Panel" calls clickBulb, "Pmirror" clickMirror, the doors "FridgeOne", "FridgeTwo",
// "FridgeThree" and the back "Fridge" clickDoor, "wire" clickWire, "On" clickOn, "Compressor" clickCom,
// "handle" clickMachine and "Next" clickNext, all on this script's object; the parts' drags call the placing
// steps on it (bulb_repair_parts.h). The front views, light and final objects and the back view are the
// fields; they start inactive, and every button but "Panel" starts disabled.
class BulbRepair1 : public SceneScript {
 public:
  BEHAVIOUR_TYPE(BulbRepair1)
  std::span<const engine::StepEntry> steps() const override;
  void load(engine::FieldReader& f) override;
  void start() override { Start(); }
  void update() override;

  void Start();
  void clickBulb();
  void MirrorTrue();
  void clickMirror();
  void NewBulb();
  void AddDragBulb();
  void MirrorTrue2();
  void PopBack();
  void WirePop();
  void AddDragWire1();
  void AddDragWire2();
  void AddDragWire3();
  void P1Come();
  void AddDragP1();
  void P2Come();
  void AddDragP2();
  void P3Come();
  void AddDragP3();
  void PopBack2();
  void FridgeTrue();
  void clickDoor();
  void WireTrue();
  void clickWire();
  void BtnOn();
  void clickOn();
  void FridgeTrue2();
  void ComTrue();
  void clickCom();
  void MachineCome();
  void AddDragMeeter();
  void RoatateN();
  void MeeterOut();
  void MachineCome2();
  void clickMachine();
  void MeeterAgain();
  void M2Come();
  void AddDragMeeter2();
  void RoatateN2();
  void MeeterOut2();
  void AddDragComm();
  void FridgeTrue3();
  void NextCome();
  void clickNext();

  engine::ObjectId Fridge1, Fridge2, Fridge3;  // the front views
  engine::ObjectId F1, F2, F3;                 // lit when the switch is turned on
  engine::ObjectId Back1;                      // the back view
  engine::ObjectId F11, F22, F33;              // the finished look, when the fridge faces front again
  bool a1 = false;                             // the lamp cover's next tap opens it
  bool a2 = false;                             // the lamp cover's next tap closes it
  bool c1 = false;                             // the next door tap closes the door
  bool c2 = false;                             // the next door tap turns the fridge round
  bool c3 = false;                             // the next tap on the back turns it to the front

  struct Fridge;
  struct Reading;
  struct Part;

 private:
  void wire(int n);
  void pinComes(const Part& p);
  void addPartDrag(const char* part, bool pulse);
  void readingComes(const Reading& r);
  void readingTurns(const Reading& r);
  void readingLeaves(const Reading& r);
  void closeDoor(const Fridge& f);
  void turnToBack(const Fridge& f);
  void turnToFront(const Fridge& f);
};

void registerBulbRepair(engine::Registry& r);

}  // namespace game
