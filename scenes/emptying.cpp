/*
 * Lets the player open a fridge, drag its items one by one into a basket and close it again. The
 * opening tap brings the basket, whose arrival runs AddDragItems; that step arms one item, and
 * each item taken calls it again until the row's limit sends the basket out. Only then does
 * FridgeTrue arm the closing tap, which leads to NextCome and clickNext. The flags a1 and a2
 * decide what a tap on the fridge means, and counter tells which item is in play. The three
 * fridges share these steps and differ by their row of FRIDGES.
 */
#include "scenes/emptying.h"

#include <array>
#include <string>

#include "common/effects.h"
#include "common/game_state.h"
#include "common/scene_index.h"
#include "common/through_loading.h"
#include "engine/world.h"
#include "scenes/fridge_art.h"
#include "scenes/scenes.h"

namespace game {
namespace {

constexpr float ARROW_X = -0.36f, ARROW_Y = 1.02f;  // over the fridge
// The basket keeps one height and moves only along x, in from the left and back out the same way.
constexpr float BASKET_IN_X = -3.28f, BASKET_OUT_X = -7.37f, BASKET_Y = -2.2f;
constexpr float NEXT_X = 3.42f, NEXT_Y = -2.14f;
constexpr float BASKET_DELAY = 1.5f, BASKET_OUT_DELAY = 1.5f, NEXT_DELAY = 1.3f;
constexpr int MUD = 10, DUST = 8;

// The basket, strictly: an item on its border is still outside.
constexpr Basket BASKET{{-4.41f, -2.51f, -2.19f, -0.63f}, -3.35f, -1.09f, -3.3f, -1.8f};

// Entry n - 1 belongs to item n, so the order matters: "item15" takes the entry at index 14,
// "Particle3" with "task4". The length must equal the row's item count.
constexpr std::array<ItemDrop, 29> FRIDGE1_DROPS{{
    {"Particle1", "task4"}, {"Particle1", "task3"}, {"Particle1", "task2"}, {"Particle1", "task1"},
    {"Particle1", "task5"}, {"Particle1", "task4"}, {"Particle1", "task3"}, {"Particle1", "task2"},
    {"Particle1", "task1"}, {"Particle1", "task4"}, {"Particle1", "task3"}, {"Particle1", "task2"},
    {"Particle1", "task1"}, {"Particle1", "task5"}, {"Particle3", "task4"}, {"Particle1", "task2"},
    {"Particle3", "task1"}, {"Particle4", "task1"}, {"Particle1", "task4"}, {"Particle1", "task5"},
    {"Particle1", "task3"}, {"Particle1", "task3"}, {"Particle1", "task2"}, {"Particle1", "task4"},
    {"Particle1", "task3"}, {"Particle1", "task2"}, {"Particle1", "task1"}, {"Particle1", "task4"},
    {"Particle3", "task5"},
}};

constexpr std::array<ItemDrop, 15> FRIDGE2_DROPS{{
    {"Particle1", ""},
    {"Particle1", "task1"},
    {"Particle3", "task1"},
    {"Particle3", "task2"},
    {"Particle3", "task3"},
    {"Particle4", "task2"},
    {"Particle2", "task1"},
    {"Particle4", "task1"},
    {"Particle3", "task4"},
    {"Particle3", "task5"},
    {"Particle1", "task4"},
    {"Particle1", "task3"},
    {"Particle1", "task1"},
    {"Particle2", "task1"},
    {"Particle1", "task2"},
}};

constexpr std::array<ItemDrop, 25> FRIDGE3_DROPS{{
    {"Particle2", "task1"}, {"Particle3", "task2"}, {"Particle4", "task1"}, {"Particle3", "task3"},
    {"Particle2", "task4"}, {"Particle4", "task3"}, {"Particle2", "task2"}, {"Particle1", "task5"},
    {"Particle4", "task1"}, {"Particle3", "task4"}, {"Particle2", "task3"}, {"Particle2", "task1"},
    {"Particle3", "task2"}, {"Particle4", "task1"}, {"Particle2", "task5"}, {"Particle1", "task1"},
    {"Particle1", "task1"}, {"Particle1", "task1"}, {"Particle1", "task2"}, {"Particle1", "task3"},
    {"Particle1", "task4"}, {"Particle1", "task5"}, {"Particle1", "task4"}, {"Particle1", "task2"},
    {"Particle4", "task1"},
}};

// basketOutAt is one more than the item count, because the counter rises before it is tested. On
// the first fridge arming "item29" leaves it at 29, and only that item's drop makes it 30 and
// sends the basket out.
constexpr EmptyingFridge FRIDGES[] = {
    {"Indoor", "IndoorDrag", "Fridge1Front", "Fridge1", 7, 29, 30, true, FRIDGE1_DROPS},
    {"Indoor2", "IndoorDrag2", "Fridge2Front", "Fridge2", 3, 15, 16, false, FRIDGE2_DROPS},
    {"Indoor3", "IndoorDrag3", "Fridge3Front", "Fridge3", 4, 25, 26, true, FRIDGE3_DROPS},
};

}  // namespace

// The reference points into a static table, so a script can hold it for its whole life. An unknown
// type gets the first fridge's row.
const EmptyingFridge& emptyingFridge(std::string_view type) {
  for (const auto& f : FRIDGES)
    if (f.type == type) return f;
  return FRIDGES[0];
}

DragMechanic* attachItemDrag(engine::World& w, engine::GameObject& item, const EmptyingFridge& fridge,
                             engine::ObjectId script) {
  // The drag is created by its class name from the row. If the result is no DragMechanic the cast
  // gives null, no basket is set and the caller receives null.
  auto* drag = dynamic_cast<DragMechanic*>(w.addBehaviour(item, fridge.dragType));
  // The callback holds the script's id and a step name rather than a pointer to the script, so
  // "AddDragItems" must stay in the steps table.
  if (drag) drag->takeInto(fridge.drops, BASKET, [&w, script] { w.sendStep(script, "AddDragItems"); });
  return drag;
}

std::span<const engine::StepEntry> Emptying::steps() const {
  static constexpr engine::StepEntry table[] = {
      engine::step<&Emptying::Start>("Start"),
      engine::step<&Emptying::clickFridge>("clickFridge"),
      engine::step<&Emptying::BasketCome>("BasketCome"),
      engine::step<&Emptying::AddDragItems>("AddDragItems"),
      engine::step<&Emptying::BasketOut>("BasketOut"),
      engine::step<&Emptying::FridgeTrue>("FridgeTrue"),
      engine::step<&Emptying::NextCome>("NextCome"),
      engine::step<&Emptying::clickNext>("clickNext"),
  };
  return table;
}

void Emptying::update() {
  if (fridge_.forcesOrientation) world().device().flags().orientation = "LandscapeLeft";
}

// Puts the flags in their opening state before the button is enabled, so the first tap can only
// open the fridge.
void Emptying::Start() {
  a1 = true;
  a2 = false;
  counter = 0;
  downArrow(ARROW_X, ARROW_Y);
  setButton("Fridge", true);
}

// A tap opens while a1 is set and closes once a2 is. Between the two, while items are being moved,
// both are false and a tap would change nothing. Closing undoes the opening's changes to the mud,
// sides, dust and panel, but leaves the items alone, as they are in the basket by then.
void Emptying::clickFridge() {
  engine::World& w = world();
  if (a1) {
    setButton("Fridge", false);
    setAlpha("Arrow", 0);
    w.media().playSound("task");
    setAlpha("Panel", 1);
    setAlphas("mud", MUD, 0);
    setAlphas("side", fridge_.sides, 1);
    setAlphas("item", fridge_.items, 1);
    setAlphas("dust", DUST, 1);
    setFridgeFrame(true);
    invoke("BasketCome", BASKET_DELAY);
    a1 = false;
  } else if (a2) {
    setButton("Fridge", false);
    setAlpha("Arrow", 0);
    w.media().playSound("task");
    setFridgeFrame(false);
    setAlphas("mud", MUD, 1);
    setAlphas("side", fridge_.sides, 0);
    setAlphas("dust", DUST, 0);
    setAlpha("Panel", 0);
    invoke("NextCome", NEXT_DELAY);
  }
}

void Emptying::BasketCome() {
  moveTo("Basket", BASKET_IN_X, BASKET_Y, "AddDragItems");
}

void Emptying::AddDragItems() {
  engine::World& w = world();
  // Counts first, then arms: the basket's arrival turns 0 into 1 and "item1" becomes draggable.
  ++counter;
  if (counter >= fridge_.basketOutAt) {
    w.log().line("items Removed");
    invoke("BasketOut", BASKET_OUT_DELAY);
    return;
  }
  engine::GameObject* item = named("item" + std::to_string(counter));
  // Only a taken item calls this step again, so a gap in the item numbers would end the chain
  // here, with the basket still in place.
  if (!item) return;
  // Items wait with their colliders off, so a hidden one never takes a tap meant for the fridge.
  item->setCollider(true);
  attachItemDrag(w, *item, fridge_, objectId());
  w.add<ScaleBtnEffect>(*item);
}

// FridgeTrue is named as the step after the move, so the fridge cannot be closed before the basket
// has left.
void Emptying::BasketOut() {
  engine::World& w = world();
  moveTo("Basket", BASKET_OUT_X, BASKET_Y, "FridgeTrue");
  w.media().playSound("task");
  w.media().playParticles("Particle1");
  w.media().playParticles("Particle2");
  w.media().playSound("task1");
}

void Emptying::FridgeTrue() {
  downArrow(ARROW_X, ARROW_Y);
  setButton("Fridge", true);
  a2 = true;
}

void Emptying::NextCome() {
  engine::World& w = world();
  moveTo("Next", NEXT_X, NEXT_Y, {});
  setButton("Next", true);
  if (engine::GameObject* next = named("Next")) w.add<ButtonEffect>(*next);
}

void Emptying::clickNext() {
  openThroughLoading(world(), scene::EXTERIOR_CLEANING);
}

// Swaps the picture and moves the object so that the cabinet, which sits left of an open frame's
// centre, stays put on screen.
void Emptying::setFridgeFrame(bool open) {
  engine::World& w = world();
  engine::GameObject* f = named("Fridge");
  if (!f || !f->sprite) return;
  // Must be read before the frame is overwritten, since the old frame is the only record of
  // whether the fridge stood open.
  bool wasOpen = f->sprite->frame == fridge_.openFrame;
  f->sprite->frame = std::string(open ? fridge_.openFrame : fridge_.closedFrame);
  // Without a change of state there is no shift; otherwise repeated calls would push the fridge
  // sideways by 0.75 each time.
  if (wasOpen == open) return;
  // Opening moves the object right and closing moves it back: from x = 1 to 1.75 and to 1 again.
  float dx = open ? OPEN_FRAME_SHIFT : -OPEN_FRAME_SHIFT;
  engine::Vec3 p = w.hierarchy().position(*f);
  w.hierarchy().setPosition(*f, {p.x + dx, p.y, p.z});
  // The collider's offset takes the opposite shift, so at scale 1 the tap area stays where it was:
  // 0.75 on the object and -0.75 on the offset cancel out.
  if (f->collider) f->collider->offset.x -= dx;
}

void registerEmptying(engine::Registry& r) {
  r.add<Indoor>();
  r.add<Indoor2>();
  r.add<Indoor3>();
}

}  // namespace game
