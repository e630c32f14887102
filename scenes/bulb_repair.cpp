// The repair chain: its steps in the order they come, over the per-fridge, pin, wire and meter tables.
#include "scenes/bulb_repair.h"

#include <array>

#include "common/effects.h"
#include "common/game_state.h"
#include "engine/field_reader.h"
#include "engine/scene_def.h"
#include "engine/world.h"
#include "scenes/bulb_repair_parts.h"
#include "scenes/fridge_art.h"
#include "scenes/scenes.h"

namespace game {

using engine::GameObject;

// What differs between the three fridges in the door, turn and light steps.
struct BulbRepair1::Fridge {
  // A member pointer, so the steps can loop over one table and test the flag on the current
  // GameManager.
  bool GameManager::*chosen;
  // Shown by Start, hidden while the back is in view, shown again by turnToFront.
  engine::ObjectId BulbRepair1::*front;
  // Switched on by clickOn and off again by turnToBack, so it is not left on over the back view.
  engine::ObjectId BulbRepair1::*light;
  engine::ObjectId BulbRepair1::*finished;
  const char* door;
  float arrowX, arrowY;  // the hint arrow over the open door
  const char* closedFrame;
  int sides;  // "side1".."side<n>" go with the open door
  const char* backFrame;
  bool screen;  // fridge 2's door display goes with its front
};

// One meter reading on the compressor.
struct BulbRepair1::Reading {
  // Also the name under which attachPartDrag finds the part's row, so it must match the parts
  // table.
  const char* meter;
  const char* placed;  // its slide-in ends here
  const char* needle;
  float angle;
  const char* read;  // its needle's turn ends here
  // Wait between the needle's stop and the start of the meter's slide out.
  float leaveDelay;
  const char* then;  // after it has left
};

// One pin, brought to the same waiting place as the others.
struct BulbRepair1::Part {
  const char* name;
  const char* then;
};

namespace {

using R = BulbRepair1;

// With Fridge2 chosen, for example, FridgeTrue puts the arrow at (1.32, 1.72) and enables
// "FridgeTwo"; closing then clears side1 to side3 and shows "Screen2", and the turn puts frame
// "FridgeBack2" on the back.
constexpr std::array<R::Fridge, 3> FRIDGES{{
    {&GameManager::Fridge1, &R::Fridge1, &R::F1, &R::F11, "FridgeOne", -1.82f, 1.86f, "Fridge1", 7, "hj",
     false},
    {&GameManager::Fridge2, &R::Fridge2, &R::F2, &R::F22, "FridgeTwo", 1.32f, 1.72f, "Fridge2", 3,
     "FridgeBack2", true},
    {&GameManager::Fridge3, &R::Fridge3, &R::F3, &R::F33, "FridgeThree", 1.91f, 1.69f, "Fridge3", 4,
     "FridgeBack1", false},
}};

// The first row runs like this: "Meeter" slides in, AddDragMeeter makes it draggable, its placing
// calls RoatateN, "Needle" turns to 157, MeeterOut waits 1.5 and slides the meter off, and
// MachineCome2 follows. The step names are strings, so each must also stand in the table in
// steps().
constexpr std::array<R::Reading, 2> READINGS{{
    {"Meeter", "AddDragMeeter", "Needle", 157, "MeeterOut", 1.5f, "MachineCome2"},
    {"Meeter2", "AddDragMeeter2", "Needle2", 45, "MeeterOut2", 2, "AddDragComm"},
}};

constexpr std::array<R::Part, 3> PINS{{{"P11", "AddDragP1"}, {"P22", "AddDragP2"}, {"P33", "AddDragP3"}}};
// Paired by index with the arrows below: wire 0 is "Wire11" with "Arrow2".
constexpr std::array<const char*, 3> WIRES{"Wire11", "Wire22", "Wire33"};
constexpr std::array<const char*, 3> WIRE_ARROWS{"Arrow2", "Arrow3", "Arrow4"};

constexpr float PIN_WAIT_X = -0.7f, PIN_WAIT_Y = 0.9f;
// The meter leaves to the left along x alone, from -3.34 to -8.69, so no y is needed for the exit.
constexpr float METER_WAIT_X = -3.34f, METER_WAIT_Y = -1.66f, METER_GONE_X = -8.69f;
constexpr int DECORATION_SCENE = 12, LOADING_SCENE = 2;

// Scene-set references may point at inactive objects, so these go through the handle.
void setActive(engine::World& w, engine::ObjectId id, bool on) {
  // An id that no longer resolves is skipped.
  if (GameObject* o = w.objects().get(id)) w.setActive(*o, on);
}

// The axes name only x and y, so the zero in z is a filler. Callers may change the returned copy,
// as PopBack does with the delay.
engine::TweenDef scaleTo(float s) {
  engine::TweenDef d;
  d.kind = engine::TweenKind::Scale;
  d.to = {s, s, 0};
  d.axes = engine::AXIS_XY;
  d.time = 1;
  return d;
}

engine::TweenDef slideX(float x, float delay) {
  engine::TweenDef d;
  d.kind = engine::TweenKind::Move;
  d.to = {x, 0, 0};
  d.axes = engine::AXIS_X;
  d.time = 1;
  d.delay = delay;
  return d;
}

}  // namespace

// Tweens, delayed calls and the parts' drags reach a step by its string, so a renamed step must be
// changed here and wherever its name is passed. Helpers that take arguments, such as wire or
// pinComes, are called directly and have no entry.
std::span<const engine::StepEntry> BulbRepair1::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&R::Start>("Start"),
      engine::step<&R::clickBulb>("clickBulb"),
      engine::step<&R::MirrorTrue>("MirrorTrue"),
      engine::step<&R::clickMirror>("clickMirror"),
      engine::step<&R::NewBulb>("NewBulb"),
      engine::step<&R::AddDragBulb>("AddDragBulb"),
      engine::step<&R::MirrorTrue2>("MirrorTrue2"),
      engine::step<&R::PopBack>("PopBack"),
      engine::step<&R::WirePop>("WirePop"),
      engine::step<&R::AddDragWire1>("AddDragWire1"),
      engine::step<&R::AddDragWire2>("AddDragWire2"),
      engine::step<&R::AddDragWire3>("AddDragWire3"),
      engine::step<&R::P1Come>("P1Come"),
      engine::step<&R::AddDragP1>("AddDragP1"),
      engine::step<&R::P2Come>("P2Come"),
      engine::step<&R::AddDragP2>("AddDragP2"),
      engine::step<&R::P3Come>("P3Come"),
      engine::step<&R::AddDragP3>("AddDragP3"),
      engine::step<&R::PopBack2>("PopBack2"),
      engine::step<&R::FridgeTrue>("FridgeTrue"),
      engine::step<&R::clickDoor>("clickDoor"),
      engine::step<&R::WireTrue>("WireTrue"),
      engine::step<&R::clickWire>("clickWire"),
      engine::step<&R::BtnOn>("BtnOn"),
      engine::step<&R::clickOn>("clickOn"),
      engine::step<&R::FridgeTrue2>("FridgeTrue2"),
      engine::step<&R::ComTrue>("ComTrue"),
      engine::step<&R::clickCom>("clickCom"),
      engine::step<&R::MachineCome>("MachineCome"),
      engine::step<&R::AddDragMeeter>("AddDragMeeter"),
      engine::step<&R::RoatateN>("RoatateN"),
      engine::step<&R::MeeterOut>("MeeterOut"),
      engine::step<&R::MachineCome2>("MachineCome2"),
      engine::step<&R::clickMachine>("clickMachine"),
      engine::step<&R::MeeterAgain>("MeeterAgain"),
      engine::step<&R::M2Come>("M2Come"),
      engine::step<&R::AddDragMeeter2>("AddDragMeeter2"),
      engine::step<&R::RoatateN2>("RoatateN2"),
      engine::step<&R::MeeterOut2>("MeeterOut2"),
      engine::step<&R::AddDragComm>("AddDragComm"),
      engine::step<&R::FridgeTrue3>("FridgeTrue3"),
      engine::step<&R::NextCome>("NextCome"),
      engine::step<&R::clickNext>("clickNext"),
  };
  // The table is static, so the span stays valid after the return.
  return table;
}

void BulbRepair1::load(engine::FieldReader& f) {
  Fridge1 = f.ref("Fridge1");
  Fridge2 = f.ref("Fridge2");
  Fridge3 = f.ref("Fridge3");
  F1 = f.ref("F1");
  F2 = f.ref("F2");
  F3 = f.ref("F3");
  Back1 = f.ref("Back1");
  F11 = f.ref("F11");
  F22 = f.ref("F22");
  F33 = f.ref("F33");
}

// Written again on each update, so a different orientation set elsewhere lasts no longer than the
// next one.
void BulbRepair1::update() {
  world().device().flags().orientation = "LandscapeLeft";
}

// Clears the five flags first, so no tap branch is armed, then shows the chosen front. Enabling
// "Panel" is what lets the player begin the chain.
void BulbRepair1::Start() {
  engine::World& w = world();
  a1 = a2 = c1 = c2 = c3 = false;
  const GameManager& gm = GameManager::Instance(w);
  for (const Fridge& f : FRIDGES)
    if (gm.*f.chosen) setActive(w, this->*f.front, true);
  setAlpha("Arrow1", 1);
  setButton("Panel", true);
}

// Disabling "Panel" keeps a second tap from starting the close-up again while it grows. MirrorTrue
// runs when the scale tween completes.
void BulbRepair1::clickBulb() {
  engine::World& w = world();
  setAlpha("Arrow1", 0);
  setButton("Panel", false);
  setAlpha("Arrow", 0);
  tween("Pop", scaleTo(1), "MirrorTrue");
  w.media().playSound("PopSound");
}

// Arms the opening branch of clickMirror; MirrorTrue2 arms the closing one through the same
// button.
void BulbRepair1::MirrorTrue() {
  downArrow(-0.02f, 1.16f);
  setButton("Pmirror", true);
  a1 = true;
}

// The cover's first tap opens it, its second closes it; each tap runs one branch.
void BulbRepair1::clickMirror() {
  engine::World& w = world();
  setAlpha("Arrow", 0);
  w.media().playSound("task");
  // Off while the cover moves; MirrorTrue2 turns it on again once the bulb is in place.
  setButton("Pmirror", false);
  if (a1) {
    a1 = false;
    engine::TweenDef down;
    down.kind = engine::TweenKind::Move;
    down.to = {0, -0.96f, 0};
    down.axes = engine::AXIS_Y;
    tween("Pmirror", down, "NewBulb");
  }
  if (a2) {
    a2 = false;
    engine::TweenDef back;
    // Closing moves in local space while opening uses Move, so 0.27 and -0.96 are not two ends of
    // one scale.
    back.kind = engine::TweenKind::MoveLocal;
    back.to = {0, 0.27f, 0};
    back.axes = engine::AXIS_Y;
    tween("Pmirror", back, "PopBack");
  }
}

// The drag is attached by the next step, after the slide has ended, so the slide and the player's
// finger do not both move the bulb.
void BulbRepair1::NewBulb() {
  moveTo("b2", 0.59f, 1.58f, "AddDragBulb");
}

// From here the chain waits for the player: the bulb's row in the parts table names MirrorTrue2 as
// the step its placing calls.
void BulbRepair1::AddDragBulb() {
  addPartDrag("b2", true);
}

void BulbRepair1::MirrorTrue2() {
  downArrow(0.05f, 0.45f);
  setButton("Pmirror", true);
  a2 = true;
}

void BulbRepair1::PopBack() {
  engine::TweenDef d = scaleTo(0);
  // The closed cover stays in view for this delay before the close-up shrinks.
  d.delay = 1;
  tween("Pop", d, "WirePop");
}

// "Pop2" stays open for the three wires and the three pins, until PopBack2 shrinks it.
void BulbRepair1::WirePop() {
  tween("Pop2", scaleTo(1), "AddDragWire1");
}

// Starts all three flares and the current's sound before the first wire can be moved. The wires'
// rows end them: each placed wire stops its own flare, and the third also stops "CurrentSound".
void BulbRepair1::AddDragWire1() {
  engine::World& w = world();
  for (const char* flare : {"Flare1", "Flare2", "Flare3"}) w.media().playParticles(flare);
  w.media().playSound("CurrentSound");
  wire(0);
}

// Called by the placing of the first wire, so the wires get their drags one after another.
void BulbRepair1::AddDragWire2() {
  wire(1);
}

void BulbRepair1::AddDragWire3() {
  wire(2);
}

// The index goes into both arrays unchecked and must be 0, 1 or 2.
void BulbRepair1::wire(int n) {
  addPartDrag(WIRES[n], false);
  setAlpha(WIRE_ARROWS[n], 1);
}

// Called by the placing of the third wire. Each pin then takes two steps, a slide in and a drag,
// and the placing of one pin calls the slide of the next; the third calls PopBack2.
void BulbRepair1::P1Come() {
  pinComes(PINS[0]);
}
void BulbRepair1::AddDragP1() {
  addPartDrag(PINS[0].name, true);
}
void BulbRepair1::P2Come() {
  pinComes(PINS[1]);
}
void BulbRepair1::AddDragP2() {
  addPartDrag(PINS[1].name, true);
}
void BulbRepair1::P3Come() {
  pinComes(PINS[2]);
}
void BulbRepair1::AddDragP3() {
  addPartDrag(PINS[2].name, true);
}

void BulbRepair1::pinComes(const Part& p) {
  moveTo(p.name, PIN_WAIT_X, PIN_WAIT_Y, p.then);
}

// Makes a part draggable and leaves the next step to its placing. If the object is missing nothing
// is attached, so no placing can carry the chain on. The pulse effect is optional; the wires and
// the compressor go without it.
void BulbRepair1::addPartDrag(const char* part, bool pulse) {
  engine::World& w = world();
  GameObject* o = named(part);
  if (!o) return;
  // This script's own object is passed as the receiver of the step that the placing sends.
  attachPartDrag(w, *o, objectId());
  if (pulse) w.add<ScaleBtnEffect>(*o);
}

void BulbRepair1::PopBack2() {
  tween("Pop2", scaleTo(0), "FridgeTrue");
}

// Arms the first of the three uses of clickDoor. The arrow's place and the door's name come from
// the chosen row, since the doors hang in different places.
void BulbRepair1::FridgeTrue() {
  engine::World& w = world();
  const GameManager& gm = GameManager::Instance(w);
  for (const Fridge& f : FRIDGES) {
    if (!(gm.*f.chosen)) continue;
    downArrow(f.arrowX, f.arrowY);
    setButton(f.door, true);
  }
  c1 = true;
}

// Only one flag is ever set, so each tap runs one branch; each branch clears its own flag.
void BulbRepair1::clickDoor() {
  engine::World& w = world();
  const GameManager& gm = GameManager::Instance(w);
  setAlpha("Arrow", 0);
  if (c1) {
    for (const Fridge& f : FRIDGES)
      if (gm.*f.chosen) closeDoor(f);
    // WireTrue waits 2 after the tap, which leaves the closed door in view before the plug's hint.
    invoke("WireTrue", 2);
    c1 = false;
  }
  if (c2) {
    setAlpha("Arrow5", 0);
    for (const Fridge& f : FRIDGES)
      if (gm.*f.chosen) turnToBack(f);
    invoke("ComTrue", 2);
    // Cleared here, and c3 is set only by the much later FridgeTrue3, so this tap cannot fall
    // through to the turn back to the front.
    c2 = false;
  }
  // Reached through the back's "Fridge" button, as the front view is inactive by now. That button
  // is not disabled afterwards; the cleared c3 keeps further taps from turning the fridge again.
  if (c3) {
    setAlpha("Arrow5", 0);
    for (const Fridge& f : FRIDGES)
      if (gm.*f.chosen) turnToFront(f);
    invoke("NextCome", 1.4f);
    c3 = false;
  }
}

// Swaps the door to its closed frame and clears what showed with it open: for fridge 1 that is
// side1 to side7. The button goes off here, and FridgeTrue2 enables it again for the turn.
void BulbRepair1::closeDoor(const Fridge& f) {
  engine::World& w = world();
  if (GameObject* door = named(f.door)) showClosedFrame(w, *door, f.closedFrame);
  setAlphas("side", f.sides, 0);
  setAlpha("Panel", 0);
  if (f.screen) setAlpha("Screen2", 1);
  setButton(f.door, false);
}

// Exchanges the whole front for the shared back view. One "Fridge" object serves all three
// fridges, so its frame has to be set from the row.
void BulbRepair1::turnToBack(const Fridge& f) {
  engine::World& w = world();
  if (f.screen) setAlpha("Screen2", 0);
  setActive(w, this->*f.front, false);
  setActive(w, Back1, true);
  setFrame("Fridge", f.backFrame);
  setActive(w, this->*f.light, false);
}

// Back1 stays active here; its view is cleared by taking the three named sprites to alpha 0. The
// finished look comes on last, over the restored front.
void BulbRepair1::turnToFront(const Fridge& f) {
  engine::World& w = world();
  setActive(w, this->*f.front, true);
  for (const char* back : {"Fridge", "FridgeJali", "Compressor"}) setAlpha(back, 0);
  if (f.screen) setAlpha("Screen2", 1);
  setActive(w, this->*f.finished, true);
}

void BulbRepair1::WireTrue() {
  setButton("wire", true);
  downArrow(2.07f, -1.26f);
}

// The loose "wire" gives way to "wire2" by alpha alone, without a tween, so the next step is timed
// with invoke.
void BulbRepair1::clickWire() {
  setButton("wire", false);
  setAlpha("Arrow", 0);
  setAlpha("wire2", 1);
  setAlpha("wire", 0);
  invoke("BtnOn", 1.5f);
}

void BulbRepair1::BtnOn() {
  setButton("On", true);
  downArrow(3.15f, -0.46f);
}

// Lights the chosen fridge and disables the switch, so it can be turned on once only.
void BulbRepair1::clickOn() {
  engine::World& w = world();
  setButton("On", false);
  setAlpha("Arrow", 0);
  setFrame("On", "Onbtn");
  const GameManager& gm = GameManager::Instance(w);
  for (const Fridge& f : FRIDGES)
    if (gm.*f.chosen) setActive(w, this->*f.light, true);
  invoke("FridgeTrue2", 2);
}

// Enables the same door button that FridgeTrue used; with c2 set, its next tap turns the fridge
// instead of closing the door.
void BulbRepair1::FridgeTrue2() {
  engine::World& w = world();
  setAlpha("Arrow5", 1);
  const GameManager& gm = GameManager::Instance(w);
  for (const Fridge& f : FRIDGES)
    if (gm.*f.chosen) setButton(f.door, true);
  c2 = true;
}

void BulbRepair1::ComTrue() {
  setButton("Compressor", true);
  setAlpha("Arrow6", 1);
}

// The bounce out of the fridge ends in MachineCome, which brings the first meter; the machine
// itself comes later, in MachineCome2.
void BulbRepair1::clickCom() {
  setButton("Compressor", false);
  setAlpha("Arrow6", 0);
  engine::TweenDef out = engine::moveXY(-0.62f, -2.47f);
  out.ease = engine::Ease::EaseOutBounce;
  tween("Compressor", out, "MachineCome");
}

void BulbRepair1::readingComes(const Reading& r) {
  moveTo(r.meter, METER_WAIT_X, METER_WAIT_Y, r.placed);
}

// Called once the meter is placed. The turn takes 3, and its end calls the reading's own leaving
// step.
void BulbRepair1::readingTurns(const Reading& r) {
  engine::TweenDef d;
  d.kind = engine::TweenKind::Rotate;
  d.to = {0, 0, r.angle};
  d.axes = engine::AXIS_Z;
  d.time = 3;
  tween(r.needle, d, r.read);
}

void BulbRepair1::readingLeaves(const Reading& r) {
  tween(r.meter, slideX(METER_GONE_X, r.leaveDelay), r.then);
}

void BulbRepair1::MachineCome() {
  readingComes(READINGS[0]);
}
void BulbRepair1::AddDragMeeter() {
  addPartDrag(READINGS[0].meter, true);
}
void BulbRepair1::RoatateN() {
  readingTurns(READINGS[0]);
}
void BulbRepair1::MeeterOut() {
  readingLeaves(READINGS[0]);
}

// The slide names no following step: the chain goes on when the player taps "handle", which is
// enabled as the slide begins.
void BulbRepair1::MachineCome2() {
  moveTo("Machine", -2.61f, -2.04f);
  setButton("handle", true);
  downArrow(-2.27f, -0.97f);
}

void BulbRepair1::clickMachine() {
  engine::World& w = world();
  setButton("handle", false);
  setAlpha("Arrow", 0);
  w.media().playSound("gasSound");
  // The gas sound plays for 3.5 before MeeterAgain stops it.
  invoke("MeeterAgain", 3.5f);
}

// The gas stops now, as the machine's delayed exit begins, not when it has gone.
void BulbRepair1::MeeterAgain() {
  engine::World& w = world();
  // A delay of 2 and a slide of 1 put M2Come 3 after this call.
  tween("Machine", slideX(-7.05f, 2), "M2Come");
  w.media().stopSound("gasSound");
}

void BulbRepair1::M2Come() {
  readingComes(READINGS[1]);
}
void BulbRepair1::AddDragMeeter2() {
  addPartDrag(READINGS[1].meter, true);
}
void BulbRepair1::RoatateN2() {
  readingTurns(READINGS[1]);
}
void BulbRepair1::MeeterOut2() {
  readingLeaves(READINGS[1]);
}

// The compressor is draggable only now, after both readings have left; its placing calls
// FridgeTrue3.
void BulbRepair1::AddDragComm() {
  addPartDrag("Compressor", false);
  setAlpha("Arrow6", 1);
}

void BulbRepair1::FridgeTrue3() {
  // The back's button is used here because the door belongs to the front view, which is hidden.
  setButton("Fridge", true);
  setAlpha("Arrow5", 1);
  c3 = true;
}

void BulbRepair1::NextCome() {
  nextComes(3.93f, -2.14f);
}

void BulbRepair1::clickNext() {
  engine::World& w = world();
  // Stored before the load is requested, so the choice of scene 12 is in place by the time scene 2
  // starts.
  GameManager::Instance(w).SelectionJ = DECORATION_SCENE;
  w.scenes().load(LOADING_SCENE);
}

void registerBulbRepair(engine::Registry& r) {
  r.add<BulbRepair1>();
}

}  // namespace game
