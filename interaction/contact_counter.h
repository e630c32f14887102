// Cleaning is counted by contacts: each new overlap of a tool tip with a spot of its kind moves tint alphas
// by 0.5, unclamped, and those alphas are the whole cleaning state. One mechanic, one row per member.
//
// Wiring: put the member in the scene file on the tool tip, a child of its tool with a trigger collider on a
// dynamic body: "LiquidCollider" carries `LiquidCollider`, "BrushCollider" `BrushCollider`, "SprayCollider"
// `SprayCollider`, and "ClothCollider" carries `ClothCollider` (exterior) or `ClothCollider1` (interior).
// The spots "Drop", "Bubble", "WaterDrop" need a sprite and a static trigger collider; the overlays "obj"
// and "dust1".."dust10" only a sprite. No fields and no steps: the scene polls the alphas and disables the
// tip's collider when a stage is done. A spent contact disables the spot's collider; enable it again to
// reuse.
#pragma once

#include <string_view>

#include "engine/behaviour.h"
#include "engine/registry.h"

namespace game {

// One row of the family: the gates and what a contact changes, plays and logs.
struct CounterMember {
  std::string_view type;
  std::string_view tip;     // the tip's own name gate
  std::string_view spot;    // the other object's name gate
  bool wipes = false;       // fills below 1 by +0.5, or, wiping, above 0 by -0.5
  std::string_view lowers;  // the first object of this name drops 0.5 on a fill contact; empty for none
  bool dust = false;        // "dust1".."dust10" drop 0.5 each on a fill contact
  std::string_view sound;
  std::string_view
      particle;           // started on a fill contact, stopped on a spent one and on parting; empty for none
  std::string_view text;  // logged on every gated contact
  bool setsD1 = false;    // a spent contact sets the game manager's `d1`
  bool logsExit = false;  // a spent contact logs "exit"
};

const CounterMember& counterMember(std::string_view type);

class ContactCounter : public engine::Behaviour {
 public:
  explicit ContactCounter(const CounterMember& member) : m_(member) {}
  void onTriggerEnter(engine::GameObject& other) override;
  void onTriggerExit(engine::GameObject& other) override;
  const CounterMember& member() const { return m_; }

 private:
  bool gated(const engine::GameObject& other) const;
  const CounterMember& m_;
};

// Each member is its own class over the one mechanic, so scene files name it.
#define COOLFIX_COUNTER_MEMBER(Name)                \
  class Name final : public ContactCounter {        \
   public:                                          \
    BEHAVIOUR_TYPE(Name)                            \
    Name() : ContactCounter(counterMember(TYPE)) {} \
  };
COOLFIX_COUNTER_MEMBER(LiquidCollider)
COOLFIX_COUNTER_MEMBER(BrushCollider)
COOLFIX_COUNTER_MEMBER(SprayCollider)
COOLFIX_COUNTER_MEMBER(ClothCollider)
COOLFIX_COUNTER_MEMBER(ClothCollider1)
#undef COOLFIX_COUNTER_MEMBER

void registerCounters(engine::Registry& r);

}  // namespace game
