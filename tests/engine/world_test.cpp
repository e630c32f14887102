// The frame's rules as scripts rely on them: order of callbacks, lookups, removal, timers and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/world.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

std::vector<std::string> g_log;

// Writes every callback it gets to g_log as "<object>.<callback>".
class Probe : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Probe)
  std::span<const engine::StepEntry> steps() const override {
    static constexpr engine::StepEntry table[] = {engine::step<&Probe::ping>("ping"),
                                                  engine::step<&Probe::take>("take")};
    return table;
  }
  void ping() { note("ping"); }
  void take(int n) { note("take" + std::to_string(n)); }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void onPointerDown() override { note("down"); }
  void onPointerDrag() override { note("drag"); }
  void onPointerUp() override { note("up"); }
  void onTriggerEnter(engine::GameObject& o) override { note("enter:" + o.name); }
  void onTriggerExit(engine::GameObject& o) override { note("exit:" + o.name); }
  void onPause(bool p) override { note(p ? "pause" : "resume"); }
  void onDestroy() override { note("destroy"); }
  void note(const std::string& what) { g_log.push_back(object().name + "." + what); }
};

// Runs a three-step timed sequence when it starts.
class Sequencer : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(Sequencer)
  bool real = false;
  void load(engine::FieldReader& f) override { real = f.boolean("real", false); }
  void start() override { startSequence(run()); }
  engine::Sequence run() {
    g_log.push_back("seq:a@" + std::to_string(world().frameCount()));
    co_await (real ? engine::waitReal(0.5) : engine::wait(0.5));
    g_log.push_back("seq:b@" + std::to_string(world().frameCount()));
    co_await engine::wait(0.25);
    g_log.push_back("seq:c@" + std::to_string(world().frameCount()));
  }
};

void types(engine::Registry& r) {
  r.add<Probe>();
  r.add<Sequencer>();
}

std::vector<std::string> only(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& s : g_log)
    if (s.rfind(prefix, 0) == 0) out.push_back(s);
  return out;
}

size_t count(const std::string& exact) { return size_t(std::count(g_log.begin(), g_log.end(), exact)); }

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  void load(const std::string& objects) {
    std::string err;
    ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[)" + objects + "]}", &err)) << err;
  }
  TestWorld tw{types};
};

TEST_F(WorldTest, AwakeAtBuildStartNextFrameThenUpdateEveryFrame) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]})");
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable"}));
  g_log.clear();
  tw.frames(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update", "A.update", "B.update"}));
}

TEST_F(WorldTest, LookupByNameSeesActiveObjectsFirstInSceneOrder) {
  load(R"({"name":"X","id":"x1","pos":[1,0,0],"active":false},{"name":"X","id":"x2","pos":[2,0,0]},
          {"name":"X","id":"x3","pos":[3,0,0]})");
  ASSERT_NE(tw->find("X"), nullptr);
  EXPECT_FLOAT_EQ(tw->find("X")->localPos.x, 2);
  tw->setActive(*tw->find("X"), false);
  EXPECT_FLOAT_EQ(tw->find("X")->localPos.x, 3);
  tw->setActive(*tw->findAny("X"), true);  // findAny: the first inactive one when none is active
  EXPECT_EQ(tw->find("Nope"), nullptr);
  EXPECT_EQ(tw->findAny("Nope"), nullptr);
}

TEST_F(WorldTest, ChildTransformFollowsParentPositionRotationAndScale) {
  load(R"({"name":"P","pos":[2,1,0],"rot":90,"scale":[2,2,1],"children":[{"name":"C","pos":[0.5,0,0]}]})");
  engine::Vec3 p = tw->position(*tw->find("C"));
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  EXPECT_NEAR(tw->rotation(*tw->find("C")), 90, 1e-4);
  EXPECT_NEAR(tw->lossyScale(*tw->find("C")).x, 2, 1e-5);
  tw->setPosition(*tw->find("C"), {0, 0, 0});
  EXPECT_NEAR(tw->find("C")->localPos.x, -0.5, 1e-5);  // (2,1) back through rotation 90 and scale 2
  EXPECT_NEAR(tw->find("C")->localPos.y, 1, 1e-5);
}

TEST_F(WorldTest, RemovalTakesEffectAtEndOfFrameWithNoLaterCallback) {
  load(R"({"name":"A","scripts":["Probe"]})");
  tw.frames(1);
  auto* b = tw->find("A")->behaviour("Probe");
  b->invoke("ping", 0.1f);
  tw->removeBehaviour(*b);
  EXPECT_TRUE(tw->find("A")->behaviour("Probe") == nullptr || b->removed());
  g_log.clear();
  tw.frames(12);
  EXPECT_TRUE(g_log.empty()) << g_log.front();
  EXPECT_EQ(tw->find("A")->behaviours.size(), 0u);
}

TEST_F(WorldTest, BehaviourAttachedAtRunTimeStartsNextFrame) {
  load(R"({"name":"A"})");
  tw.frames(1);
  tw->addBehaviour(*tw->find("A"), "Probe");
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.awake", "A.enable"}));
  tw.frames(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.awake", "A.enable", "A.start", "A.update"}));
  EXPECT_EQ(tw->addBehaviour(*tw->find("A"), "NoSuchType"), nullptr);
  EXPECT_TRUE(tw.sink.has({"error", "NoSuchType"}));
}

TEST_F(WorldTest, InvokeRunsInGameTimeAndSurvivesDeactivationButNotDestruction) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]})");
  tw.frames(1);
  tw->find("A")->behaviour("Probe")->invoke("ping", 0.5f);
  tw->find("B")->behaviour("Probe")->invoke("ping", 0.5f);
  tw->setActive(*tw->find("A"), false);
  tw->destroy(tw->find("B")->id);
  tw.frames(29);
  EXPECT_TRUE(only("A.ping").empty());
  tw.frames(1);
  EXPECT_EQ(only("A.ping").size(), 1u);
  EXPECT_TRUE(only("B.ping").empty());
}

TEST_F(WorldTest, TimeScaleSlowsGameTimeNotRealTimeWaits) {
  struct Case {
    bool real;
    float scale;
    const char* b;
    const char* c;
  };
  // Sequence starts in frame 1; waits 0.5 then 0.25 (the second always in game time).
  for (Case k : {Case{false, 1, "seq:b@31", "seq:c@46"}, Case{false, 0.5f, "seq:b@61", "seq:c@91"},
                 Case{true, 0.5f, "seq:b@31", "seq:c@61"}}) {
    g_log.clear();
    TestWorld w(types);
    std::string err;
    ASSERT_TRUE(w.loadJson(std::string(R"({"name":"T","objects":[{"name":"S","scripts":[{"type":"Sequencer","fields":{"real":)") +
                               (k.real ? "true" : "false") + "}}]}]}",
                           &err))
        << err;
    w->timeScale = k.scale;
    w.frames(100);
    EXPECT_EQ(only("seq:"), (std::vector<std::string>{"seq:a@1", k.b, k.c})) << "real " << k.real << " scale " << k.scale;
  }
}

TEST_F(WorldTest, SequenceStopsWhenItsObjectIsDeactivated) {
  load(R"({"name":"S","scripts":["Sequencer"]})");
  tw.frames(2);
  tw->setActive(*tw->find("S"), false);
  tw.frames(60);
  tw->setActive(*tw->findAny("S"), true);
  tw.frames(60);
  EXPECT_EQ(only("seq:"), (std::vector<std::string>{"seq:a@1"}));
}

TEST_F(WorldTest, UnknownStepIsAnErrorLineNamingScriptAndStep) {
  load(R"({"name":"A","scripts":["Probe"]})");
  tw.frames(1);
  tw->find("A")->behaviour("Probe")->invoke("pnig", 0);
  tw->sendStep(tw->find("A")->id, "missing");
  tw.frames(1);
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "Probe", "pnig"}));
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "missing", "Probe"}));
  tw->sendStep(tw->find("A")->id, "take", 7);
  EXPECT_EQ(only("A.take"), (std::vector<std::string>{"A.take7"}));
}

TEST_F(WorldTest, PointerGoesToTheTopmostColliderAndButtonsFireOnlyOverThemselves) {
  // Low and High overlap at the centre; High sorts above. Right is alone at x 3.
  load(R"({"name":"Main Camera","camera":{}},
          {"name":"Low","pos":[0,0,0],"sprite":{"image":"square","sorting":1},"collider":{"box":[2,2]},"scripts":["Probe"]},
          {"name":"High","pos":[0.5,0,0],"sprite":{"image":"square","sorting":5},"collider":{"box":[2,2]},
           "button":{"target":"Right","step":"ping"},"scripts":["Probe"]},
          {"name":"Right","pos":[3,0,0],"collider":{"box":[1,1]},"scripts":["Probe"]})");
  tw.frames(1);
  auto& in = tw->input();
  auto at = [&](float x, float y) { return tw->worldToScreen({x, y, 0}); };
  g_log.clear();
  in.pointer = at(0.2f, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  tw.frames(1);
  in.pointerDown = false, in.released = true;
  tw.frames(1);
  EXPECT_EQ(only("High."), (std::vector<std::string>{"High.down", "High.update", "High.drag", "High.update",
                                                     "High.up", "High.update"}));
  EXPECT_EQ(only("Right.ping"), (std::vector<std::string>{"Right.ping"}));
  EXPECT_TRUE(only("Low.down").empty());
  // Released elsewhere: up is still delivered, the button does not fire.
  g_log.clear();
  in.pointer = at(0.2f, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  in.pointer = at(3, 0), in.pointerDown = false, in.released = true;
  tw.frames(1);
  EXPECT_EQ(count("High.up"), 1u);
  EXPECT_TRUE(only("Right.ping").empty());
  EXPECT_TRUE(only("Right.down").empty());
  // A disabled collider takes no press; the one beneath it does.
  tw->find("High")->setCollider(false);
  g_log.clear();
  in.pointer = at(0.2f, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  EXPECT_EQ(only("Low.down").size(), 1u);
  in.pointerDown = false, in.released = true;
  tw.frames(1);
  // A collider on an object scaled to nothing, as in a closed pop-up, covers no point: the press goes beneath.
  tw->find("High")->setCollider(true);
  tw->find("High")->localScale = {0, 0, 1};
  g_log.clear();
  in.pointer = at(3, 0), in.pointerDown = in.pressed = true;
  tw.frames(1);
  EXPECT_EQ(only("Right.down").size(), 1u);
  EXPECT_TRUE(only("High.down").empty());
}

TEST_F(WorldTest, TriggerContactsBeginAndEndOnceAndDisablingEndsThem) {
  load(R"({"name":"Spot","pos":[0,0,0],"collider":{"circle":0.5,"trigger":true,"body":"static"},"scripts":["Probe"]},
          {"name":"Tip","pos":[5,0,0],"collider":{"circle":0.2,"trigger":true,"body":"dynamic"},"scripts":["Probe"]})");
  tw.frames(2);
  engine::GameObject& tip = *tw->find("Tip");
  tw->setPosition(tip, {0.3f, 0, 0});
  tw.frames(3);
  EXPECT_EQ(only("Spot.enter:Tip").size(), 1u);
  EXPECT_EQ(only("Tip.enter:Spot").size(), 1u);
  tw->setPosition(tip, {0.1f, 0, 0});  // moving within the spot is the same contact
  tw.frames(3);
  EXPECT_EQ(only("Spot.enter:Tip").size(), 1u);
  tw->find("Spot")->setCollider(false);
  tw.frames(3);
  EXPECT_EQ(only("Spot.exit:Tip").size(), 1u);
  EXPECT_EQ(only("Tip.exit:Spot").size(), 1u);
  tw->find("Spot")->setCollider(true);
  tw.frames(3);
  EXPECT_EQ(only("Spot.enter:Tip").size(), 2u);
  tw->setPosition(tip, {4, 0, 0});
  tw.frames(3);
  EXPECT_EQ(only("Spot.exit:Tip").size(), 2u);
}

TEST_F(WorldTest, PauseAndResumeReachActiveBehavioursAtOnce) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","active":false,"scripts":["Probe"]})");
  tw.frames(1);
  g_log.clear();
  tw->setPaused(true);
  tw->setPaused(true);
  tw->setPaused(false);
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.pause", "A.resume"}));
}

TEST(CameraTest, ScreenToWorldAndBackWithAspectAndZoom) {
  struct Case {
    float aspect, zoom;
    engine::Vec2 screen;
    float wx, wy;
  };
  for (Case k : {Case{0, 1, {0, 0}, -16.0f / 3, 3}, Case{0, 1, {640, 360}, 0, 0}, Case{0, 2, {1280, 720}, 16.0f / 6, -1.5f},
                 Case{1, 1, {1280, 0}, 3, 3}}) {
    TestWorld w;
    std::string err;
    std::string cam = R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3,"aspect":)" +
                      std::to_string(k.aspect) + R"(,"zoom":)" + std::to_string(k.zoom) + "}}]}";
    ASSERT_TRUE(w.loadJson(cam, &err)) << err;
    engine::Vec3 p = w->screenToWorld(k.screen);
    EXPECT_NEAR(p.x, k.wx, 1e-4) << k.aspect << " " << k.zoom;
    EXPECT_NEAR(p.y, k.wy, 1e-4);
    engine::Vec2 s = w->worldToScreen(p);
    EXPECT_NEAR(s.x, k.screen.x, 1e-2);
    EXPECT_NEAR(s.y, k.screen.y, 1e-2);
  }
}

TEST(SceneLoadTest, LoadsAtEndOfFrameKeepingPersistentObjects) {
  g_log.clear();
  TestWorld w(types);
  ASSERT_TRUE(w->loadSceneTable());
  ASSERT_TRUE(w->loadSceneNow(0));
  EXPECT_TRUE(w.sink.has({"\"type\":\"scene\"", "\"index\":0", "Start"}));
  w->loadScene(1);
  EXPECT_NE(w->find("Box"), nullptr);  // not before the end of the frame
  w.frames(1);
  EXPECT_EQ(w->sceneIndex(), 1);
  EXPECT_EQ(w->find("Box"), nullptr);
  EXPECT_NE(w->find("Keeper"), nullptr);
  EXPECT_NE(w->find("Spot"), nullptr);
  w->loadScene("Start");
  w.frames(1);
  EXPECT_EQ(w->sceneName(), "Start");
}

TEST(SceneLoadTest, AParentGoesWithAllItsChildrenAndTheirsWhenDestroyedOrReplaced) {
  const std::string rack = R"({"name": "Rack", "objects": [
    {"name": "Rack", "children": [
      {"name": "A", "children": [{"name": "A1"}, {"name": "A2"}, {"name": "A3"}]},
      {"name": "B"}, {"name": "C"}, {"name": "D", "children": [{"name": "D1"}, {"name": "D2"}]}]}]})";
  const char* names[] = {"Rack", "A", "A1", "A2", "A3", "B", "C", "D", "D1", "D2"};
  for (bool byLoad : {false, true}) {
    TestWorld w(types);
    ASSERT_TRUE(w.loadJson(rack));
    if (byLoad) {
      ASSERT_TRUE(w.loadJson(R"({"name": "Next", "objects": [{"name": "Other"}]})"));
    } else {
      w->destroy(w->find("Rack")->id);
      w.frames(1);
    }
    for (const char* n : names)
      EXPECT_EQ(w->findAny(n), nullptr) << n << (byLoad ? " after a scene load" : "");
  }
}

TEST(SceneLoadTest, MissingOrBadSceneFileIsLoggedAndTheSceneStays) {
  struct Case {
    int index;
    std::vector<std::string_view> says;
  };
  for (const Case& k : {Case{2, {"content error", "scene 2 (Empty) has no scene file"}},
                        Case{3, {"content error", "broken.json", "/objects/0/pos/1", "expected"}},
                        Case{9, {"content error", "scene index 9 is not in the scene table"}}}) {
    TestWorld w(types);
    ASSERT_TRUE(w->loadSceneTable());
    ASSERT_TRUE(w->loadSceneNow(0));
    w->loadScene(k.index);
    w.frames(1);
    EXPECT_EQ(w->sceneIndex(), 0);
    EXPECT_NE(w->find("Box"), nullptr);
    int hits = 0;
    for (const auto& l : w.sink.lines) {
      bool all = l.find("\"error\"") != std::string::npos;
      for (auto s : k.says) all = all && l.find(s) != std::string::npos;
      hits += all;
    }
    EXPECT_EQ(hits, 1) << "index " << k.index;
  }
}

}  // namespace

namespace {

// Clip lengths as the headless front end reports them: beep lasts half a second.
class FixedClips : public engine::AudioDevice {
 public:
  float clipSeconds(std::string_view clip) override { return clip == "beep" ? 0.5f : 0; }
  void play(const engine::GameObject&) override { ++plays; }
  void stop(const engine::GameObject&) override { ++stops; }
  int plays = 0, stops = 0;
};

TEST(SoundsAndParticlesTest, PlayedByNameOneShotsEndWithTheirClipLoopsDoNot) {
  TestWorld tw;
  FixedClips audio;
  tw->setAudio(&audio);
  std::string err;
  ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[{"name":"Beep","sound":{"clip":"beep"}},
      {"name":"Hum","sound":{"clip":"beep","loop":true}},
      {"name":"Sparks","particles":{"rate":30,"lifetime":0.5,"loop":true}}]})", &err)) << err;
  tw->playSound("Beep");
  tw->playSound("Hum");
  EXPECT_TRUE(tw->isPlaying("Beep"));
  tw.frames(29);
  EXPECT_TRUE(tw->isPlaying("Beep"));
  tw.frames(1);
  EXPECT_FALSE(tw->isPlaying("Beep"));
  tw.frames(120);
  EXPECT_TRUE(tw->isPlaying("Hum"));
  tw->stopSound("Hum");
  EXPECT_FALSE(tw->isPlaying("Hum"));
  EXPECT_EQ(audio.plays, 2);
  EXPECT_EQ(audio.stops, 1);
  EXPECT_TRUE(tw.sink.has({"\"type\":\"sound\"", "\"name\":\"Beep\"", "\"action\":\"play\""}));
  EXPECT_TRUE(tw.sink.has({"\"type\":\"sound\"", "\"name\":\"Hum\"", "\"action\":\"stop\""}));
  tw->playParticles("Sparks");
  tw.frames(10);
  EXPECT_GT(tw->find("Sparks")->particles->alive, 0);
  tw->stopParticles("Sparks");
  EXPECT_TRUE(tw.sink.has({"\"type\":\"particles\"", "Sparks", "\"action\":\"stop\""}));
  tw->playSound("Nothing");
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "Nothing"}));
}

}  // namespace
