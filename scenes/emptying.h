// The fridge-emptying scenes: open the fridge, drag its contents into the basket one at a time, close it, go
// on. One script for the three fridges; `Indoor`, `Indoor2` and `Indoor3` are its members over their rows of
// `EmptyingFridge`.
#pragma once

#include <span>
#include <string_view>

#include "engine/registry.h"
#include "interaction/drag.h"
#include "scenes/scene_script.h"

namespace game {

// What one fridge's emptying scene changes; everything else (places, times, the basket's path) is shared.
struct EmptyingFridge {
  std::string_view type;       // the script's class
  std::string_view dragType;   // the item drag attached to each item in turn
  std::string_view openFrame;  // frames of "Fridge"
  std::string_view closedFrame;
  int sides;                        // "side1" to "sideN"
  int items;                        // "item1" to "itemN"
  int basketOutAt;                  // `counter` value that sends the basket out
  bool forcesOrientation;           // whether the per-frame step forces landscape-left
  std::span<const ItemDrop> drops;  // what item n plays in the basket, at n - 1
};

const EmptyingFridge& emptyingFridge(std::string_view type);

// Attaches the fridge's item drag to `item`, with its drops and the basket; an item taken into the basket
// calls `AddDragItems` on `script`.
DragMechanic* attachItemDrag(engine::World& w, engine::GameObject& item, const EmptyingFridge& fridge,
                             engine::ObjectId script);

// The scene script; sits on the object named after its class ("Indoor", "Indoor2", "Indoor3").
class Emptying : public SceneScript {
 public:
  explicit Emptying(const EmptyingFridge& fridge) : fridge_(fridge) {}
  std::span<const engine::StepEntry> steps() const override;
  void start() override { Start(); }
  void update() override;

  void Start();
  void clickFridge();
  void BasketCome();
  void AddDragItems();
  void BasketOut();
  void FridgeTrue();
  void NextCome();
  void clickNext();

  const EmptyingFridge& fridge() const { return fridge_; }

  int counter = 0;  // number of the item made draggable last
  bool a1 = true;   // the next fridge tap opens it
  bool a2 = false;  // the next fridge tap closes it; set once the basket has left

 private:
  void setFridgeFrame(bool open);

  const EmptyingFridge& fridge_;
};

class Indoor : public Emptying {
 public:
  BEHAVIOUR_TYPE(Indoor)
  Indoor() : Emptying(emptyingFridge(TYPE)) {}
};

class Indoor2 : public Emptying {
 public:
  BEHAVIOUR_TYPE(Indoor2)
  Indoor2() : Emptying(emptyingFridge(TYPE)) {}
};

class Indoor3 : public Emptying {
 public:
  BEHAVIOUR_TYPE(Indoor3)
  Indoor3() : Emptying(emptyingFridge(TYPE)) {}
};

}  // namespace game
