// The repair's loose parts as the repair attaches their drag: each part's cue while held, its strict target,
// its snap and placing step, and its way home when let go short.
#include "scenes/bulb_repair_parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "engine/world.h"
#include "support/pointer_world.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Stands in for the repair script: records which of its steps the parts' snaps call.
class StubRepair : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(StubRepair)
  std::span<const engine::StepEntry> steps() const override {
    static constexpr engine::StepEntry table[] = {
        engine::step<&StubRepair::MirrorTrue2>("MirrorTrue2"),
        engine::step<&StubRepair::AddDragWire2>("AddDragWire2"),
        engine::step<&StubRepair::AddDragWire3>("AddDragWire3"),
        engine::step<&StubRepair::P1Come>("P1Come"),
        engine::step<&StubRepair::P2Come>("P2Come"),
        engine::step<&StubRepair::P3Come>("P3Come"),
        engine::step<&StubRepair::PopBack2>("PopBack2"),
        engine::step<&StubRepair::RoatateN>("RoatateN"),
        engine::step<&StubRepair::RoatateN2>("RoatateN2"),
        engine::step<&StubRepair::FridgeTrue3>("FridgeTrue3"),
    };
    return table;
  }
  void MirrorTrue2() { called += "MirrorTrue2;"; }
  void AddDragWire2() { called += "AddDragWire2;"; }
  void AddDragWire3() { called += "AddDragWire3;"; }
  void P1Come() { called += "P1Come;"; }
  void P2Come() { called += "P2Come;"; }
  void P3Come() { called += "P3Come;"; }
  void PopBack2() { called += "PopBack2;"; }
  void RoatateN() { called += "RoatateN;"; }
  void RoatateN2() { called += "RoatateN2;"; }
  void FridgeTrue3() { called += "FridgeTrue3;"; }
  std::string called;
};

std::string sprite(const char* name, std::string extra = "", float alpha = 1) {
  return std::string(R"({"name":")") + name + R"(","sprite":{"image":"Arrow","tint":[1,1,1,)" +
         std::to_string(alpha) + "]}" + extra + "}";
}

class RepairParts : public testing_support::PointerWorld {
 protected:
  void addTypes(engine::Registry& r) override { r.add<StubRepair>(); }
  // The part gets its drag as the repair attaches it, before the first frame.
  void load(const std::string& objects, const std::string& part) {
    loadObjects(objects);
    if (HasFatalFailure()) return;
    ASSERT_NE(game::attachPartDrag(w(), obj(part), obj("BulbRepair1").id), nullptr);
    box->frames(1);
  }
};

// The repair scene around one part: every object a part's cue, snap or drop names, and the part resting
// just left of its target's middle, in a parent at (1, 0.5) so that local placements show.
std::string repairScene(const game::RepairPart& p, engine::Vec3 rest, engine::Vec3 holder = {1, 0.5f, 0}) {
  std::string s = sprite("Arrow", "", 0) + R"(,{"name":"BulbRepair1","scripts":["StubRepair"]},)" +
                  R"({"name":"Pop","pos":[0.3,0.6,0]},{"name":"Holder","pos":[)" + std::to_string(holder.x) +
                  "," + std::to_string(holder.y) + "]}";
  for (const char* n : {"Arrow2", "Arrow3", "Arrow4", "Arrow6", "Wire1", "Wire2", "Wire3", "P1", "P2", "P3"})
    s += "," + sprite(n, "", n[0] == 'A' ? 1.0f : 0.0f);
  for (const char* n : {"click", "task", "task1", "task2", "task3", "task4", "task5", "CurrentSound"})
    s += R"(,{"name":")" + std::string(n) + R"(","sound":{"clip":"click"}})";
  for (const char* n : {"Particle1", "Particle2", "Particle3", "Particle4", "Flare1", "Flare2", "Flare3"})
    s += R"(,{"name":")" + std::string(n) + R"(","particles":{}})";
  s += R"(,{"name":")" + std::string(p.name) + R"(","parent":"Holder","pos":[)" +
       std::to_string(rest.x - holder.x) + "," + std::to_string(rest.y - holder.y) + "," +
       std::to_string(rest.z) + R"(],"sprite":{"image":"Arrow","sorting":7},"collider":{"box":[0.2,0.2]}})";
  return s;
}

TEST_F(RepairParts, RepairPartsShowTheirCueWhileHeldAndGoHomeWithItWhenLetGoShort) {
  for (const game::RepairPart& p : game::repairParts()) {
    SCOPED_TRACE(std::string(p.name));
    const game::PartPlacement& d = p.placement;
    const game::Bounds& target = d.target;
    fresh();
    engine::Vec3 rest{target.left - 0.4f, (target.bottom + target.top) / 2, 1.5f};
    std::string name(p.name);
    load(repairScene(p, rest), name);
    w().tweens().add(obj(name),
                     engine::moveXY(rest.x, rest.y + 5, 100));  // a running tween, to see the pause
    box->frames(1);
    press(rest.x, rest.y);
    EXPECT_EQ(obj(name).sprite->sorting, 60);
    EXPECT_FLOAT_EQ(obj(std::string(d.shown)).alpha(), 1);
    if (!d.hidden.empty()) {
      EXPECT_FLOAT_EQ(obj(std::string(d.hidden)).alpha(), 0);
    }
    if (d.placesArrow) {
      EXPECT_NEAR(pos("Arrow").x, d.arrowX, 1e-4);
      EXPECT_NEAR(pos("Arrow").y, d.arrowY, 1e-4);
    }
    EXPECT_TRUE(box->sink.has({R"("name":"click")", R"("action":"play")"}));
    engine::Vec3 paused = pos(name);
    box->frames(3);
    EXPECT_NEAR(pos(name).y, paused.y, 1e-5) << "its tweens wait while it is held";
    EXPECT_NEAR(pos(name).z, -2, 1e-5);

    // Just short of the target, then let go: home at once with its depth, sorting and cue.
    moveTo(target.left - 0.01f, rest.y);
    release();
    EXPECT_NEAR(pos(name).x, rest.x, 1e-4);
    EXPECT_NEAR(pos(name).z, 1.5, 1e-4);
    EXPECT_EQ(obj(name).sprite->sorting, 7);
    for (const game::TintOp& t : d.dropTints) {
      if (!t.name.empty()) {
        EXPECT_EQ(obj(std::string(t.name)).sprite->tint, t.color) << t.name;
      }
    }
    if (!d.shownAfterDrop.empty()) {
      EXPECT_FLOAT_EQ(obj(std::string(d.shownAfterDrop)).alpha(), 1);
    }
    box->frames(3);
    EXPECT_EQ(pos(name).y > rest.y + 1e-4, d.resumeAtDrop) << "only the compressor's tweens stay paused";
    EXPECT_EQ(obj("BulbRepair1").get<StubRepair>()->called, "");
    EXPECT_FALSE(box->sink.has({"in req"}));
  }
}

// Holds the part with a grip that puts it exactly at (x, y), then runs one follow.
void holdAt(TestWorld& box, engine::GameObject& part, float x, float y) {
  auto& in = box->input();
  auto* drag = part.get<game::DragMechanic>();
  in.pointer = box->viewport().worldToScreen({x, y, 0});
  engine::Vec3 at = box->viewport().screenToWorld(in.pointer);
  drag->offset = {x - at.x, y - at.y, 0};
  box.frames(1);
}

TEST_F(RepairParts, RepairPartsSnapStrictlyInsideTheirTargetWhileStillHeld) {
  for (const game::RepairPart& p : game::repairParts()) {
    SCOPED_TRACE(std::string(p.name));
    const game::PartPlacement& d = p.placement;
    const game::Bounds& target = d.target;
    fresh();
    engine::Vec3 rest{target.left - 0.4f, (target.bottom + target.top) / 2, 1.5f};
    // Parented at the origin, the held part's world position is exactly where the finger puts it.
    std::string name(p.name);
    load(repairScene(p, rest, {0, 0, 0}), name);
    press(rest.x, rest.y);
    // Every bound is outside: on each edge and corner the part stays loose.
    float midX = (target.left + target.right) / 2, midY = (target.bottom + target.top) / 2;
    for (auto [x, y] : {std::pair{target.left, midY},
                        {target.right, midY},
                        {midX, target.bottom},
                        {midX, target.top},
                        {target.right, target.top}}) {
      holdAt(*box, obj(name), x, y);
      EXPECT_EQ(pos(name).x, x);
      EXPECT_EQ(pos(name).y, y);
      EXPECT_FALSE(box->sink.has({"in req"})) << x << ", " << y;
    }
    box->sink.lines.clear();
    // Its parent moves away, so the placement shows it is local.
    obj("Holder").localPos = {1, 0.5f, 0};
    holdAt(*box, obj(name), std::nextafter(target.left, 10.0f) + 0.001f, midY);
    EXPECT_EQ(box->sink.count({"in req"}), 1);
    EXPECT_EQ(obj(name).behaviour("ExteriorCleaningDrag"), nullptr);
    EXPECT_FALSE(obj(name).collider->enabled);
    EXPECT_EQ(obj("Arrow").sprite->tint, (engine::Color{0, 0, 0, 0}));
    for (const game::TintOp& t : d.snapTints) {
      if (!t.name.empty()) {
        EXPECT_EQ(obj(std::string(t.name)).sprite->tint, t.color) << t.name;
      }
    }
    // Its sounds and effects, in the row's order.
    std::vector<std::string> fx;
    for (const auto& l : box->sink.lines)
      if (l.find(R"("type":"sound")") != std::string::npos ||
          l.find(R"("type":"particles")") != std::string::npos)
        fx.push_back(l.substr(l.find("\"name\"")));
    std::vector<std::string> want;
    for (const game::FxOp& f : d.fx) {
      if (f.name.empty()) continue;
      bool stop = f.verb == game::FxVerb::StopSound || f.verb == game::FxVerb::StopParticles;
      want.push_back(R"("name":")" + std::string(f.name) + R"(","action":")" + (stop ? "stop" : "play") +
                     "\"}");
    }
    EXPECT_EQ(fx, want);
    const engine::GameObject& parent = *w().objects().get(obj(name).parent);
    EXPECT_EQ(parent.name, d.parent.empty() ? "Holder" : std::string(d.parent));
    EXPECT_NEAR(obj(name).localPos.x, d.localX, 1e-5);
    EXPECT_NEAR(obj(name).localPos.y, d.localY, 1e-5);
    EXPECT_EQ(obj(name).sprite->sorting, d.sorting);
    EXPECT_EQ(obj("BulbRepair1").get<StubRepair>()->called, std::string(p.step) + ";");
    // Placed for good: letting go and pressing again change nothing.
    engine::Vec3 placed = pos(name);
    moveTo(-4, -2);
    release();
    press(placed.x, placed.y);
    moveTo(3, 2);
    release();
    EXPECT_NEAR(pos(name).x, placed.x, 1e-5);
    EXPECT_EQ(obj("BulbRepair1").get<StubRepair>()->called, std::string(p.step) + ";");
    EXPECT_FALSE(box->sink.has({"error"}));
  }
}

}  // namespace
