// Everything the player drags follows one mechanic: rest capture, pick-up, follow, drop back to rest.
// The cleaning tools and the fridge items are its members, told apart by one row each in drag.cpp.
//
// Wiring, tools (`LiquidDrag`, `BrushDrag`, `SprayDrag`, `ClothDrag`, `ClothDrag1`): attach the member and a
// `ScaleBtnEffect` to the tool in the completion step of the tween that slid it into its working place
// (`w.add<game::LiquidDrag>(tool)`); that place becomes the rest. Detach it
// (`w.remove<game::LiquidDrag>(tool)`) when the stage is done. The tool needs a sprite and an enabled
// collider; the scene needs "Arrow", "Arrow1" and the member's reference spot. No scene fields.
//
// Wiring, items (`IndoorDrag`, `IndoorDrag2`, `IndoorDrag3` for fridges 1, 2, 3): `AddDragItems` of the
// emptying script attaches the member and a `ScaleBtnEffect` to "item" + counter. An item that reaches the
// basket while held is taken: the member detaches itself and calls the step `AddDragItems` on the object
// "Indoor", "Indoor2" or "Indoor3", so that script must list `AddDragItems` in its step table. The scene
// needs "Arrow", "Basket", "Next", the copies "item<n>a", and the sounds and particle effects it plays.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace game {

// What a fridge item plays when it lands in the basket, besides "task"; an empty sound is none.
struct ItemDrop {
  std::string_view particle, sound;
};

// One row of the family: what a member changes in the mechanic.
struct DragMember {
  std::string_view type;
  bool item = false;             // a fridge item: tag gate, basket test, no "Arrow1"
  std::string_view toolName;     // tools: the name gate
  std::string_view spot;         // tools: the reference spot whose alpha shows "Arrow1"
  bool pickUpAtOrAbove = false;  // tools: the pick-up shows "Arrow1" at alpha >= 0, else at alpha <= 0
  int heldSorting = 250;
  float heldDepth = 0;
  std::string_view script;          // items: the object whose `AddDragItems` a basket drop calls
  std::span<const ItemDrop> drops;  // items: item n at n - 1; also the names the basket accepts
};

const DragMember& dragMember(std::string_view type);

class Drag : public engine::Behaviour {
 public:
  explicit Drag(const DragMember& member) : m_(member) {}

  engine::Vec3 offset;       // tool position minus the pointer's world point at pick-up
  engine::Vec3 screenPoint;  // never assigned: its z is the depth of every pointer conversion
  std::vector<std::function<void()>> ActionMoveEvent, ActionUpEvent, ActionDownEvent;
  engine::Vec3 position;  // rest position
  int sortingOrder = 0;   // rest sorting order

  void downArrow(float pX, float pY);

  void start() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

  const DragMember& member() const { return m_; }

 private:
  engine::Vec3 pointerWorld();
  void setSorting(int order);
  void returnToRest();
  void showArrow1(bool on);
  // The item's number when the basket accepts its name, else 0.
  int itemNumber() const;
  void takeIntoBasket(int n);
  static void run(const std::vector<std::function<void()>>& callbacks);

  const DragMember& m_;
  bool rested_ = false;
  bool held_ = false;
};

// Each member is its own class over the one mechanic, so scenes attach and detach it by name.
#define COOLFIX_DRAG_MEMBER(Name)      \
  class Name final : public Drag {     \
   public:                             \
    BEHAVIOUR_TYPE(Name)               \
    Name() : Drag(dragMember(TYPE)) {} \
  };
COOLFIX_DRAG_MEMBER(LiquidDrag)
COOLFIX_DRAG_MEMBER(BrushDrag)
COOLFIX_DRAG_MEMBER(SprayDrag)
COOLFIX_DRAG_MEMBER(ClothDrag)
COOLFIX_DRAG_MEMBER(ClothDrag1)
COOLFIX_DRAG_MEMBER(IndoorDrag)
COOLFIX_DRAG_MEMBER(IndoorDrag2)
COOLFIX_DRAG_MEMBER(IndoorDrag3)
#undef COOLFIX_DRAG_MEMBER

void registerDrags(engine::Registry& r);

}  // namespace game
