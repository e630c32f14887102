// The contact counters on real trigger contacts: one step per new overlap, unclamped alphas, spent spots, d1.
#include "interaction/contact_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/wiring.h"
#include "common/game_state.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Tips wait at y = 2.5; spots sit at y = 0, each at its own x.
constexpr float PARK = 2.5f;

// Returns a scene object with a picture and no collider, so no tip can touch it; its alpha changes
// only as a side effect of a contact elsewhere. There is no leading comma, so callers put the
// separators between objects themselves.
std::string overlay(const std::string& name, float alpha) {
  return R"({"name":")" + name + R"(","sprite":{"image":"Arrow","tint":[1,1,1,)" + std::to_string(alpha) +
         "]}}";
}

// The box is one unit wide, so a tip of radius 0.1 at y = 0 touches the spot while it is less than
// 0.6 from the spot's x. At PARK it is well clear.
std::string spot(const std::string& name, float x, float alpha) {
  return R"({"name":")" + name + R"(","pos":[)" + std::to_string(x) +
         R"(,0,0],"sprite":{"image":"Arrow","tint":[1,1,1,)" + std::to_string(alpha) +
         R"(]},"collider":{"box":[1,1],"trigger":true}})";
}

// Name and script type are separate arguments because a tip only counts when its object name fits
// too: "Other" can carry the right script and still do nothing, and ClothCollider1 runs on an
// object named ClothCollider.
std::string tip(const std::string& name, const std::string& type, float x) {
  return R"({"name":")" + name + R"(","pos":[)" + std::to_string(x) + "," + std::to_string(PARK) +
         R"(,0],"collider":{"circle":0.1,"trigger":true,"body":"dynamic"},"scripts":[")" + type + R"("]})";
}

// Sounds loop, so "already playing" holds between contacts; particle effects and a film are always there.
std::string common(int dust = 10) {
  // The camera opens the list without a comma and everything after it brings its own, so this
  // string has to come first in a scene.
  std::string s = R"({"name":"Main Camera","camera":{"halfHeight":3}})";
  for (const char* n : {"SpraySound", "ScrubSound", "ClothSound"})
    s += R"(,{"name":")" + std::string(n) + R"(","sound":{"clip":"click","loop":true}})";
  for (const char* n : {"soapP", "watr"})
    s += R"(,{"name":")" + std::string(n) + R"(","particles":{"loop":true}})";
  for (int i = 1; i <= dust; ++i) s += "," + overlay("dust" + std::to_string(i), 1);
  return s;
}

class ContactCounterTest : public ::testing::Test {
 protected:
  // Each call builds a new world with an empty sink, so line counts start over and references
  // taken from the previous world are dead. A failed ASSERT here leaves only this helper, not the
  // test that called it.
  void load(const std::string& objects) {
    box = std::make_unique<TestWorld>(app::registerTypes, COOLFIX_CONTENT);
    std::string err;
    ASSERT_TRUE(box->loadJson(R"({"name":"T","objects":[)" + objects + "]}", &err)) << err;
    box->frames(2);
  }
  engine::World& w() { return **box; }
  // The pointer is dereferenced unchecked, so the name must exist in the loaded scene.
  engine::GameObject& obj(const std::string& name) { return *w().objects().findAny(name); }
  float alpha(const std::string& name) { return obj(name).alpha(); }
  // The tip is placed at its new position directly, touching nothing on the way, and the one frame
  // lets the contact begin or end before the caller checks.
  void moveTip(const std::string& name, float x, float y) {
    w().hierarchy().setPosition(obj(name), {x, y, 0});
    box->frames(1);
  }
  // One rub: onto the spot at x and off it again.
  void rub(const std::string& tipName, float x, int times = 1) {
    for (int i = 0; i < times; ++i) {
      moveTip(tipName, x, 0);
      moveTip(tipName, x, PARK);
    }
  }
  int lines(std::initializer_list<std::string_view> f) { return box->sink.count(f); }
  std::unique_ptr<TestWorld> box;
};

// Runs the five members through one script: wrong name, wrong spot, a counting contact, then
// parting. Starting alphas are picked so that one step of 0.5 is visible and the spot is not yet
// spent, such as 0.5 to 1 for the spray.
TEST_F(ContactCounterTest, EachMemberHasItsGatesStepsSoundAndEffect) {
  struct Case {
    const char* type;
    const char* tip;
    const char* spot;
    float from, to;      // the touched spot's alpha
    const char* lowers;  // overlay that drops from 1 to 0.5, or null
    bool dust;
    const char* sound;
    const char* particle;
    const char* text;
  };
  const Case cases[] = {
      {"LiquidCollider", "LiquidCollider", "Drop", 0, 0.5f, nullptr, false, "SpraySound", "soapP", "ehehheh"},
      {"BrushCollider", "BrushCollider", "Bubble", 0, 0.5f, "Drop", true, "ScrubSound", nullptr,
       "Collide With Brush"},
      {"SprayCollider", "SprayCollider", "WaterDrop", 0.5f, 1, "Bubble", true, "SpraySound", "watr",
       "Collide With Water"},
      {"ClothCollider", "ClothCollider", "WaterDrop", 1, 0.5f, "obj", false, "ClothSound", nullptr,
       "Collide With Cloth"},
      {"ClothCollider1", "ClothCollider", "Bubble", 0.5f, 0, "obj", false, "ClothSound", nullptr,
       "Collide With Cloth"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    // The two tips and two spots stand at x = 0 and x = 3 so that each wrong pairing can be rubbed
    // before the right one.
    std::string s = common() + "," + tip(k.tip, k.type, 0) + "," + tip("Other", k.type, 3) + "," +
                    spot(k.spot, 0, k.from) + "," + spot("Stain", 3, 0);
    // The touched spot is left out here, since a second object of that name would make the lookup
    // by name ambiguous.
    for (const char* o : {"Drop", "Bubble", "WaterDrop", "obj"})
      if (std::string(o) != k.spot) s += "," + overlay(o, 1);
    load(s);

    // A tip of another name, and a spot of another name, count nothing.
    rub("Other", 0);
    rub(k.tip, 3);
    EXPECT_FLOAT_EQ(alpha(k.spot), k.from);
    EXPECT_EQ(lines({k.text}), 0);

    moveTip(k.tip, 0, 0);
    EXPECT_FLOAT_EQ(alpha(k.spot), k.to);
    EXPECT_EQ(lines({k.text}), 1);
    EXPECT_TRUE(w().media().isPlaying(k.sound));
    for (const char* o : {"Drop", "Bubble", "WaterDrop", "obj"}) {
      if (std::string(o) != k.spot) {
        EXPECT_FLOAT_EQ(alpha(o), k.lowers && std::string(o) == k.lowers ? 0.5f : 1) << o;
      }
    }
    EXPECT_FLOAT_EQ(alpha("dust1"), k.dust ? 0.5f : 1);
    EXPECT_FLOAT_EQ(alpha("dust10"), k.dust ? 0.5f : 1);
    // This count names no effect, so with the named count below it shows that the expected effect
    // played and no other did.
    EXPECT_EQ(lines({R"("particles")", R"("play")"}), k.particle ? 1 : 0);
    if (k.particle) {
      EXPECT_EQ(lines({R"("particles")", k.particle, R"("play")"}), 1);
    }

    // Parting stops the tool's sound and its particles.
    moveTip(k.tip, 0, PARK);
    EXPECT_FALSE(w().media().isPlaying(k.sound));
    EXPECT_EQ(lines({R"("particles")", R"("stop")"}), k.particle ? 1 : 0);
    if (k.particle) {
      EXPECT_EQ(lines({R"("particles")", k.particle, R"("stop")"}), 1);
    }
    EXPECT_FALSE(box->sink.has({"error"}));
  }
}

TEST_F(ContactCounterTest, RestingOnASpotCountsOnceAndTheSoundStartsOnce) {
  load(common() + "," + tip("BrushCollider", "BrushCollider", 0) + "," + spot("Bubble", 0, 0) + "," +
       overlay("Drop", 1));
  moveTip("BrushCollider", 0, 0);
  box->frames(30);
  // Still inside the box, so shifting the tip while it rests makes no new contact.
  moveTip("BrushCollider", 0.1f, 0.1f);
  EXPECT_FLOAT_EQ(alpha("Bubble"), 0.5f);
  EXPECT_EQ(lines({"Collide With Brush"}), 1);
  // Rubbing is leaving and coming back; a sound still going is not restarted.
  moveTip("BrushCollider", 0, PARK);
  // Parting has just stopped the sound, so it is started by hand, and the sink is cleared so that
  // this start is not counted. The next contact then meets a playing sound.
  w().media().playSound("ScrubSound");
  box->sink.lines.clear();
  moveTip("BrushCollider", 0, 0);
  EXPECT_FLOAT_EQ(alpha("Bubble"), 1);
  EXPECT_EQ(lines({R"("ScrubSound")", R"("play")"}), 0);
}

TEST_F(ContactCounterTest, AFullSpotIsSpentSilentlyAndLeftAlone) {
  load(common() + "," + tip("SprayCollider", "SprayCollider", 0) + "," + spot("WaterDrop", 0, 0) + "," +
       overlay("Bubble", 1) + "," + overlay("obj", 1));
  // Two contacts fill the spot, 0 to 0.5 to 1, while Bubble falls from 1 to 0. The third finds it
  // already full: Bubble stays at 0 instead of going to -0.5, and the collider goes off.
  rub("SprayCollider", 0, 2);
  ASSERT_FLOAT_EQ(alpha("WaterDrop"), 1);
  box->sink.lines.clear();
  moveTip("SprayCollider", 0, 0);
  EXPECT_FLOAT_EQ(alpha("WaterDrop"), 1);
  EXPECT_FLOAT_EQ(alpha("Bubble"), 0);
  EXPECT_FALSE(obj("WaterDrop").collider->enabled);
  EXPECT_EQ(lines({R"("SpraySound")", R"("play")"}), 0);
  EXPECT_GE(lines({R"("SpraySound")", R"("stop")"}), 1);
  EXPECT_GE(lines({R"("watr")", R"("stop")"}), 1);
  EXPECT_EQ(lines({"exit"}), 0);
  // The spot no longer meets the tip until the scene enables it again.
  rub("SprayCollider", 0, 2);
  // The single line is from the spent contact itself, which still logs its text; the two rubs
  // after it add none.
  EXPECT_EQ(lines({"Collide With Water"}), 1);
  obj("WaterDrop").setCollider(true);
  rub("SprayCollider", 0);
  EXPECT_EQ(lines({"Collide With Water"}), 2);
}

TEST_F(ContactCounterTest, LeavingOneSpotStopsTheSoundWhileStillOnAnother) {
  load(common() + "," + tip("ClothCollider", "ClothCollider1", 0) + "," + spot("Bubble", 0, 1) + "," +
       spot("Bubble", 0.6f, 1) + "," + overlay("obj", 1));
  // The boxes cover -0.5 to 0.5 and 0.1 to 1.1, so at 0.3 the tip enters both and "obj" loses 0.5
  // twice. At 0.9 it has left the first but not the second.
  moveTip("ClothCollider", 0.3f, 0);
  EXPECT_TRUE(w().media().isPlaying("ClothSound"));
  EXPECT_FLOAT_EQ(alpha("obj"), 0);
  moveTip("ClothCollider", 0.9f, 0);
  EXPECT_FALSE(w().media().isPlaying("ClothSound"));
}

// Each row holds the alphas after two more rubs in the same world, so rows build on one another
// and their order matters. Dust goes 1 to 0 under the brush and 0 to -1 under the spray; the
// second plan has no spray, so its dust ends at 0.
TEST_F(ContactCounterTest, APlayThroughLeavesTheAlphasOfTheTable) {
  struct Row {
    const char* tip;
    float drop, bubble, water, dust, obj;
  };
  // The soap, foam and rinse spots at x = -3, -1, 1; the film and ten dust overlays start shown.
  auto scene = [](const char* cloth) {
    return common() + "," + tip("LiquidCollider", "LiquidCollider", -3) + "," +
           tip("BrushCollider", "BrushCollider", -1) + "," + tip("SprayCollider", "SprayCollider", 1) + "," +
           tip("ClothCollider", cloth, 3) + "," + spot("Drop", -3, 0) + "," + spot("Bubble", -1, 0) + "," +
           spot("WaterDrop", 1, 0) + "," + overlay("obj", 1);
  };
  const float SPOT_X[] = {-3, -1, 1};
  struct Plan {
    const char* cloth;
    float clothSpot;
    Row rows[4];
  };
  const Plan plans[] = {
      {"ClothCollider",
       1,
       {{"LiquidCollider", 1, 0, 0, 1, 1},
        {"BrushCollider", 0, 1, 0, 0, 1},
        {"SprayCollider", 0, 0, 1, -1, 1},
        {"ClothCollider", 0, 0, 0, -1, 0}}},
      {"ClothCollider1",
       -1,
       {{"LiquidCollider", 1, 0, 0, 1, 1},
        {"BrushCollider", 0, 1, 0, 0, 1},
        {"ClothCollider", 0, 0, 0, 0, 0},
        {nullptr, 0, 0, 0, 0, 0}}},
  };
  for (const Plan& p : plans) {
    SCOPED_TRACE(p.cloth);
    load(scene(p.cloth));
    for (const Row& r : p.rows) {
      // The shorter plan is padded with a null tip, which ends it.
      if (!r.tip) break;
      SCOPED_TRACE(r.tip);
      std::string t = r.tip;
      float x = t == "LiquidCollider"  ? SPOT_X[0]
                : t == "BrushCollider" ? SPOT_X[1]
                : t == "SprayCollider" ? SPOT_X[2]
                                       : p.clothSpot;
      rub(t, x, 2);
      EXPECT_FLOAT_EQ(alpha("Drop"), r.drop);
      EXPECT_FLOAT_EQ(alpha("Bubble"), r.bubble);
      EXPECT_FLOAT_EQ(alpha("WaterDrop"), r.water);
      EXPECT_FLOAT_EQ(alpha("dust3"), r.dust);
      EXPECT_FLOAT_EQ(alpha("obj"), r.obj);
    }
  }
  // Below zero stays below zero, and one more brush contact lowers it again.
  load(scene("ClothCollider"));
  // The soap is skipped here, so Drop starts at 0 and two brush contacts take it to -1.
  rub("BrushCollider", -1, 2);
  rub("SprayCollider", 1, 2);
  EXPECT_FLOAT_EQ(alpha("dust10"), -1);
  EXPECT_FLOAT_EQ(alpha("Drop"), -1);
  box->frames(60);
  EXPECT_FLOAT_EQ(alpha("dust10"), -1);
  // The spray took Bubble down to 0; at 0.5 it is still short of full, so the brush contact counts
  // and takes another 0.5 from the dust and Drop.
  obj("Bubble").setAlpha(0.5f);
  rub("BrushCollider", -1);
  EXPECT_FLOAT_EQ(alpha("dust10"), -1.5f);
  EXPECT_FLOAT_EQ(alpha("Drop"), -1.5f);
}

// Two rubs bring the spot from 1 to 0 without ending anything, because a contact is judged by the
// alpha it finds. The third finds 0, logs "exit" and turns the collider off for both cloths, but
// sets d1 for only one.
TEST_F(ContactCounterTest, OnlyTheExteriorClothSetsD1AndOnlyOnTheSpentContact) {
  struct Case {
    const char* type;
    const char* spot;
    bool setsD1;
  };
  for (Case k : {Case{"ClothCollider", "WaterDrop", true}, Case{"ClothCollider1", "Bubble", false}}) {
    SCOPED_TRACE(k.type);
    load(common() + "," + tip("ClothCollider", k.type, 0) + "," + spot(k.spot, 0, 1) + "," +
         overlay("obj", 1));
    rub("ClothCollider", 0, 2);
    EXPECT_FLOAT_EQ(alpha(k.spot), 0);
    EXPECT_FLOAT_EQ(alpha("obj"), 0);
    // The state is looked up through the world, so the second case starts with d1 false although
    // the first has set it.
    EXPECT_FALSE(game::GameManager::Instance(w()).d1);
    EXPECT_EQ(lines({"exit"}), 0);
    rub("ClothCollider", 0);
    EXPECT_FLOAT_EQ(alpha(k.spot), 0);
    EXPECT_FLOAT_EQ(alpha("obj"), 0);
    EXPECT_EQ(game::GameManager::Instance(w()).d1, k.setsD1);
    EXPECT_EQ(lines({R"("text":"exit")"}), 1);
    EXPECT_FALSE(obj(k.spot).collider->enabled);
  }
}

TEST_F(ContactCounterTest, MissingDustIsSkipped) {
  // With dust9 and dust10 absent, the brush must still lower dust8, the last one there, and finish
  // its own step on Bubble.
  load(common(8) + "," + tip("BrushCollider", "BrushCollider", 0) + "," + spot("Bubble", 0, 0) + "," +
       overlay("Drop", 1));
  rub("BrushCollider", 0);
  EXPECT_FLOAT_EQ(alpha("dust8"), 0.5f);
  EXPECT_FLOAT_EQ(alpha("Bubble"), 0.5f);
  EXPECT_FALSE(box->sink.has({"error"}));
}

}  // namespace
