/*
 * Keeps the placing rules of the repair's parts in one constant table and turns a row into a
 * working drag. A part is looked up by its object's name, its drag gets the row's placement, and
 * the placing sends the row's step back to the repair script. The rows thus form links of the
 * repair's chain: "Wire11" leads to AddDragWire2, whose wire leads to AddDragWire3. Names and
 * steps are plain strings that must match the scene's objects and the script's step table.
 */
#include "scenes/bulb_repair_parts.h"

#include <array>

#include "engine/world.h"

namespace game {
namespace {

// CLEAR and HIDDEN both have alpha 0 but differ in colour: black for one, white for the other.
constexpr engine::Color CLEAR{0, 0, 0, 0}, SHOWN{1, 1, 1, 1}, HIDDEN{1, 1, 1, 0};
// These helpers are constexpr so that the table below can be built from them as a constant.
constexpr FxOp sound(std::string_view n) {
  return {FxVerb::PlaySound, n};
}
constexpr FxOp mute(std::string_view n) {
  return {FxVerb::StopSound, n};
}
constexpr FxOp burst(std::string_view n) {
  return {FxVerb::PlayParticles, n};
}
constexpr FxOp quench(std::string_view n) {
  return {FxVerb::StopParticles, n};
}

// clang-format off
constexpr std::array<RepairPart, 10> REPAIR_PARTS{{
    {"b2", "MirrorTrue2",
     {true, 0.02f, 1.15f, "Arrow", "", {-1.19f, 1.05f, 0.23f, 1.03f}, true,
      {}, {sound("task"), burst("Particle1"), burst("Particle2"), sound("task4")},
      "Pop", -0.11f, 0.05f, true, 13, {{{"Arrow", CLEAR}}}, "", true}},
    {"Wire11", "AddDragWire2",
     {true, 0.46f, 0.91f, "Arrow", "Arrow2", {-0.04f, 0.75f, -0.08f, 0.82f}, false,
      {{{"Wire11", CLEAR}, {"Wire1", SHOWN}}}, {quench("Flare1"), sound("task"), sound("task1")},
      "", 0.005f, 0.62f, false, 13, {{{"Arrow2", SHOWN}, {"Arrow", CLEAR}}}, "", true}},
    {"Wire22", "AddDragWire3",
     {true, 0.46f, 0.36f, "Arrow", "Arrow3", {0.2f, 0.6f, -0.61f, 0.1f}, false,
      {{{"Wire22", CLEAR}, {"Wire2", SHOWN}}}, {quench("Flare2"), sound("task"), sound("task2")},
      "", 0.04f, 0.07f, false, 13, {{{"Arrow3", SHOWN}, {"Arrow", CLEAR}}}, "", true}},
    {"Wire33", "P1Come",
     {true, 0.46f, -0.02f, "Arrow", "Arrow4", {-0.01f, 0.87f, -1.15f, -0.3f}, false,
      {{{"Wire33", CLEAR}, {"Wire3", SHOWN}}},
      {quench("Flare3"), sound("task"), sound("task3"), mute("CurrentSound")},
      "", 0.125f, -0.6f, false, 13, {{{"Arrow4", SHOWN}, {"Arrow", CLEAR}}}, "", true}},
    {"P11", "P2Come",
     {false, 0, 0, "P1", "", {-0.12f, 0.79f, -0.1f, 0.8f}, true,
      {{{"P1", SHOWN}, {"P11", HIDDEN}}}, {sound("task"), burst("Particle3"), sound("task4")},
      "", 0.38f, 0.3f, true, 13, {{{"P1", HIDDEN}, {"P11", SHOWN}}}, "", true}},
    {"P22", "P3Come",
     {false, 0, 0, "P2", "", {-0.04f, 0.9f, -0.5f, 0.4f}, true,
      {{{"P2", SHOWN}, {"P22", HIDDEN}}}, {sound("task"), burst("Particle4"), sound("task3")},
      "", 0.5f, -0.19f, true, 13, {{{"P2", HIDDEN}, {"P22", SHOWN}}}, "", true}},
    {"P33", "PopBack2",
     {false, 0, 0, "P3", "", {-1.24f, -0.4f, -0.87f, -0.25f}, true,
      {{{"P3", SHOWN}, {"P33", HIDDEN}}}, {sound("task"), burst("Particle2"), burst("Particle1"), sound("task2")},
      "", -0.77f, -0.6f, true, 13, {{{"P3", HIDDEN}, {"P33", SHOWN}}}, "", true}},
    {"Meeter", "RoatateN",
     {true, -0.6f, -1.66f, "Arrow", "", {-3.17f, -0.92f, -2.8f, -0.93f}, true,
      {}, {sound("task")},
      "", -1.94f, -1.77f, true, 10, {{{"Arrow", CLEAR}}}, "", true}},
    {"Meeter2", "RoatateN2",
     {true, -0.6f, -1.66f, "Arrow", "", {-3.17f, -0.92f, -2.8f, -0.93f}, true,
      {}, {sound("task"), burst("Particle2"), burst("Particle1"), sound("task5")},
      "", -1.94f, -1.77f, true, 10, {{{"Arrow", CLEAR}}}, "", true}},
    {"Compressor", "FridgeTrue3",
     {true, 0.67f, -1.76f, "Arrow", "Arrow6", {-0.08f, 1.6f, -3.24f, -1.3f}, false,
      {{{"Arrow6", HIDDEN}}}, {burst("Particle4"), sound("task4"), sound("task")},
      "", 0.24f, -2.11f, false, 4, {{{"Arrow", CLEAR}}}, "Arrow6", false}},
}};
// clang-format on

}  // namespace

// The span views static storage and stays valid for the whole run.
std::span<const RepairPart> repairParts() {
  return REPAIR_PARTS;
}

// Compares whole names, so "Wire1" does not find "Wire11". The pointer leads into the constant
// table and needs no release.
const RepairPart* repairPart(std::string_view name) {
  for (const auto& p : REPAIR_PARTS)
    if (p.name == name) return &p;
  return nullptr;
}

// The drag is added before the row is looked up, so an unknown part still gets one and null comes
// back only if the add itself gives null.
ExteriorCleaningDrag* attachPartDrag(engine::World& w, engine::GameObject& part, engine::ObjectId script) {
  auto* drag = w.add<ExteriorCleaningDrag>(part);
  // The callback holds the script's id and a copy of the step's view, whose text is a literal in
  // the table. The world is held by reference and must outlive the drag.
  if (const RepairPart* p = repairPart(part.name); drag && p)
    drag->placeOn(p->placement, [&w, script, step = p->step] { w.sendStep(script, step); });
  return drag;
}

}  // namespace game
