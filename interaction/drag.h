// Everything the player drags follows one mechanic: rest capture, pick-up, follow, drop back to rest.
// The cleaning tools, the fridge items, the repair parts, the stickers and the plain toy are its members,
// told apart by one row each in drag.cpp. A scene that attaches an item, a part or a sticker hands the member
// its own rows and what to call once the drag has done its job; without them the member only follows.
//
// Wiring, tools (`LiquidDrag`, `BrushDrag`, `SprayDrag`, `ClothDrag`, `ClothDrag1`): attach the member and a
// `ScaleBtnEffect` to the tool in the completion step of the tween that slid it into its working place
// (`w.add<game::LiquidDrag>(tool)`); that place becomes the rest. Detach it
// (`w.remove<game::LiquidDrag>(tool)`) when the stage is done. The tool needs a sprite and an enabled
// collider; the scene needs "Arrow", "Arrow1" and the member's reference spot. No scene fields.
//
// Wiring, items (`IndoorDrag`, `IndoorDrag2`, `IndoorDrag3` for fridges 1, 2, 3): the emptying attaches the
// member and a `ScaleBtnEffect` to "item" + counter and hands it its drops and basket (`takeInto`). An item
// that reaches the basket while held is taken: the member detaches itself and calls the scene's `taken`. The
// scene needs "Arrow", "Basket", "Next", the copies "item<n>a", and the sounds and particle effects it plays.
//
// Wiring, repair parts (`ExteriorCleaningDrag`): the repair attaches it to one part at a time and hands it
// the part's row (`placeOn`). A part that enters its target while held snaps: the member detaches itself and
// the part's collider, does the row's snap and calls the scene's `placed`.
//
// Wiring, stickers (`s5_Drag2`): the decoration attaches it to "S" + counter and hands it the fridge's area
// (`keepTo`). The sticker in play (its number is `GameManager.Counter`) is kept within reach while held, and
// each follow inside the area calls the scene's `inside`. There is no return to rest: a sticker stays where
// it is let go.
//
// Wiring, the plain toy (`Drag`): placed with a scene on anything with a collider; it just follows.
#pragma once

#include <array>
#include <functional>
#include <optional>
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

// A box in world units, strict: a point on its border is outside.
struct Bounds {
  float left = 0, right = 0, bottom = 0, top = 0;
  bool contains(engine::Vec3 p) const { return p.x > left && p.x < right && p.y > bottom && p.y < top; }
};

// The basket: the box that takes the items, the hint arrow's place while one is held, a taken item's place.
struct Basket {
  Bounds inside;
  float arrowX = 0, arrowY = 0;
  float placeX = 0, placeY = 0;
};

// A tint given to one object by name; an empty name is no tint.
struct TintOp {
  std::string_view name;
  engine::Color color;
};

enum class FxVerb { PlaySound, StopSound, PlayParticles, StopParticles };

// A sound or particle effect started or stopped by name; an empty name is nothing.
struct FxOp {
  FxVerb verb = FxVerb::PlaySound;
  std::string_view name;
};

// One part dragged onto its target: its cue while held, the target and what its snap and its drop do.
struct PartPlacement {
  bool placesArrow = false;  // the hint arrow goes to (arrowX, arrowY) at pick-up
  float arrowX = 0, arrowY = 0;
  std::string_view shown, hidden;  // shown and hidden at pick-up; hidden may be empty
  Bounds target;
  bool pulse = false;  // its ScaleBtnEffect goes at the snap
  std::array<TintOp, 2> snapTints{};
  std::array<FxOp, 4> fx{};
  std::string_view parent;  // made its child before the placement; empty keeps the scene's parent
  float localX = 0, localY = 0;
  bool settleScale = false;  // a 0.4 s scale tween back to 1, for a pulse paused part-way
  int sorting = 0;
  std::array<TintOp, 2> dropTints{};
  std::string_view shownAfterDrop;  // shown once the rest sorting is back
  bool resumeAtDrop = true;
};

// Where the stickers go: the reach the sticker in play is held within, border included, the area that places
// a sticker, strictly, and the hint arrow's place at pick-up.
struct StickerArea {
  Bounds reach, area;
  float arrowX = 0, arrowY = 0;
};

enum class DragKind { Tool, Item, Repair, Sticker, Bare };

// One row of the family: what a member changes in the mechanic.
struct DragMember {
  std::string_view type;
  DragKind kind = DragKind::Tool;
  std::string_view toolName;     // tools: the name gate
  std::string_view spot;         // tools: the reference spot whose alpha shows "Arrow1"
  bool pickUpAtOrAbove = false;  // tools: the pick-up shows "Arrow1" at alpha >= 0, else at alpha <= 0
  int heldSorting = 250;
  float heldDepth = 0;
};

const DragMember& dragMember(std::string_view type);

class DragMechanic : public engine::Behaviour {
 public:
  explicit DragMechanic(const DragMember& member) : m_(member) {}

  engine::Vec3 offset;       // tool position minus the pointer's world point at pick-up
  engine::Vec3 screenPoint;  // never assigned: its z is the depth of every pointer conversion
  std::vector<std::function<void()>> ActionMoveEvent, ActionUpEvent, ActionDownEvent;
  engine::Vec3 position;  // rest position
  int sortingOrder = 0;   // rest sorting order

  void downArrow(float pX, float pY);

  // Items: the scene's table of drops, kept as a view, item n at n - 1 and also the names the basket takes,
  // and its basket; `taken` runs once an item is in.
  void takeInto(std::span<const ItemDrop> drops, const Basket& basket, std::function<void()> taken);
  // Parts: the scene's row for this part; `placed` runs once it has snapped.
  void placeOn(const PartPlacement& part, std::function<void()> placed);
  // Stickers: the scene's area; `inside` runs at every follow that finds the sticker in it.
  void keepTo(const StickerArea& area, std::function<void()> inside);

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
  void tint(std::string_view name, engine::Color c);
  void follow();
  // The item's number when the basket accepts its name, else 0.
  int itemNumber() const;
  void takeIntoBasket(int n);
  const PartPlacement* part() const { return part_ ? &*part_ : nullptr; }
  void snap(const PartPlacement& p);
  // Stickers: "S" + n, with n from 1 to 6; 0 for any other name.
  int stickerNumber() const;
  bool stickerInPlay() const;
  static void run(const std::vector<std::function<void()>>& callbacks);

  const DragMember& m_;
  std::span<const ItemDrop> drops_;
  std::optional<Basket> basket_;
  std::optional<PartPlacement> part_;
  std::optional<StickerArea> stickers_;
  std::function<void()> done_;  // the scene's: the drag has done its job
  bool rested_ = false;
  bool held_ = false;
};

// Each member is its own class over the one mechanic, so scenes attach and detach it by name.
#define COOLFIX_DRAG_MEMBER(Name)              \
  class Name final : public DragMechanic {     \
   public:                                     \
    BEHAVIOUR_TYPE(Name)                       \
    Name() : DragMechanic(dragMember(TYPE)) {} \
  };
COOLFIX_DRAG_MEMBER(LiquidDrag)
COOLFIX_DRAG_MEMBER(BrushDrag)
COOLFIX_DRAG_MEMBER(SprayDrag)
COOLFIX_DRAG_MEMBER(ClothDrag)
COOLFIX_DRAG_MEMBER(ClothDrag1)
COOLFIX_DRAG_MEMBER(IndoorDrag)
COOLFIX_DRAG_MEMBER(IndoorDrag2)
COOLFIX_DRAG_MEMBER(IndoorDrag3)
// The repair parts' drag, whatever its name says.
COOLFIX_DRAG_MEMBER(ExteriorCleaningDrag)
COOLFIX_DRAG_MEMBER(s5_Drag2)
COOLFIX_DRAG_MEMBER(Drag)
#undef COOLFIX_DRAG_MEMBER

void registerDrags(engine::Registry& r);

}  // namespace game
