/*
 * Runs the cleaning contacts from a table of rows. Each behaviour class fetches its row by type
 * name at construction, and the shared enter and exit handlers act on that row alone. An entering
 * contact passes the name gate, then the spot's alpha decides whether it does work or is spent.
 * The behaviour stores no count of its own, so setting an alpha elsewhere changes how many working
 * contacts remain.
 */
#include "interaction/contact_counter.h"

#include <array>
#include <cassert>

#include "common/game_state.h"
#include "engine/world.h"

namespace game {
namespace {

constexpr CounterMember fill(std::string_view type, std::string_view tip, std::string_view spot,
                             std::string_view lowers, bool dust, std::string_view sound,
                             std::string_view particle, std::string_view text) {
  CounterMember m;
  m.type = type, m.tip = tip, m.spot = spot, m.lowers = lowers, m.dust = dust;
  m.sound = sound, m.particle = particle, m.text = text;
  return m;
}

// Both cloth rows gate on the tip name "ClothCollider"; the type name only selects the row, so
// "ClothCollider1" is not an object name here.
constexpr CounterMember wipe(std::string_view type, std::string_view spot, bool setsD1) {
  CounterMember m = fill(type, "ClothCollider", spot, "obj", false, "ClothSound", "", "Collide With Cloth");
  m.wipes = true, m.setsD1 = setsD1, m.logsExit = true;
  return m;
}

constexpr std::array<CounterMember, 5> MEMBERS{
    fill("LiquidCollider", "LiquidCollider", "Drop", "", false, "SpraySound", "soapP", "ehehheh"),
    fill("BrushCollider", "BrushCollider", "Bubble", "Drop", true, "ScrubSound", "", "Collide With Brush"),
    fill("SprayCollider", "SprayCollider", "WaterDrop", "Bubble", true, "SpraySound", "watr",
         "Collide With Water"),
    wipe("ClothCollider", "WaterDrop", true),
    wipe("ClothCollider1", "Bubble", false),
};

// The counters still address ten dust overlays, also in scenes that show fewer.
constexpr std::array<std::string_view, 10> DUST{"dust1", "dust2", "dust3", "dust4", "dust5",
                                                "dust6", "dust7", "dust8", "dust9", "dust10"};

void lower(engine::World& w, std::string_view name) {
  if (engine::GameObject* o = w.objects().find(name)) o->setAlpha(o->alpha() - 0.5f);
}

}  // namespace

// The returned reference points into a static table, which lets each behaviour keep it for its
// whole life. With asserts compiled out, an unknown type gets the first row.
const CounterMember& counterMember(std::string_view type) {
  for (const auto& m : MEMBERS)
    if (m.type == type) return m;
  assert(false && "a contact counter without a row");
  return MEMBERS.front();
}

bool ContactCounter::gated(const engine::GameObject& other) const {
  return object().name == m_.tip && other.name == m_.spot;
}

void ContactCounter::onTriggerEnter(engine::GameObject& other) {
  if (!gated(other)) return;
  engine::World& w = world();
  w.log().line(m_.text);
  float a = other.alpha();
  // Filling from 0 goes to 0.5, then 1, and the third contact is spent; wiping from 1 goes to 0.5,
  // then 0, and again the third is spent.
  bool fills = m_.wipes ? a > 0 : a < 1;
  if (fills) {
    // Contacts can follow each other quickly; the check lets a running sound continue instead of
    // starting it again.
    if (!w.media().isPlaying(m_.sound)) w.media().playSound(m_.sound);
    if (!m_.particle.empty()) w.media().playParticles(m_.particle);
    other.setAlpha(a + (m_.wipes ? -0.5f : 0.5f));
    if (!m_.lowers.empty()) lower(w, m_.lowers);
    if (m_.dust)
      for (std::string_view d : DUST) lower(w, d);
    return;
  }
  // Already full (or wiped): the tip stops meeting this spot.
  other.setCollider(false);
  w.media().stopSound(m_.sound);
  if (!m_.particle.empty()) w.media().stopParticles(m_.particle);
  if (m_.setsD1) GameManager::Instance(w).d1 = true;
  if (m_.logsExit) w.log().line("exit");
}

// Parting silences the tool for working and spent contacts alike, but leaves the alphas as they
// are.
void ContactCounter::onTriggerExit(engine::GameObject& other) {
  if (!gated(other)) return;
  world().media().stopSound(m_.sound);
  if (!m_.particle.empty()) world().media().stopParticles(m_.particle);
}

void registerCounters(engine::Registry& r) {
  r.add<LiquidCollider>();
  r.add<BrushCollider>();
  r.add<SprayCollider>();
  r.add<ClothCollider>();
  r.add<ClothCollider1>();
}

}  // namespace game
