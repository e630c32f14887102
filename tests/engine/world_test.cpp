// The frame's rules as scripts rely on them: order of callbacks, lifecycle, removal and pause.
#include "engine/world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::logged;
using testing_support::loggedCount;
using testing_support::probeLog;
using testing_support::registerProbes;
using testing_support::TestWorld;

// Builds on the probe fixture by adding a way to run test code from inside a frame. Tests load
// objects from JSON, step the world with frames() and compare the shared probe log, which records
// callbacks in the order they ran.
class WorldTest : public testing_support::ProbeTest {
 protected:
  // Runs `f` in its update, once, on the first frame it is updated.
  void onFirstUpdate(const char* object, std::function<void(engine::World&)> f) {
    // A missing object ends only this helper, since ASSERT returns from the enclosing function.
    // The calling test goes on, but is already marked as failed.
    engine::GameObject* o = tw->objects().find(object);
    ASSERT_NE(o, nullptr);
    // The hook is attached between frames, so the next frame both starts it and gives it its first
    // update, which is when `f` runs.
    tw->add<Hook>(*o)->run = std::move(f);
  }
  class Hook : public engine::Behaviour {
   public:
    BEHAVIOUR_TYPE(Hook)
    void update() override {
      // The exchange empties `run` before the call, so a later update finds nothing to do. The
      // function itself lives in a temporary until the call returns, so it does not depend on the
      // hook's own member while it runs.
      if (run) std::exchange(run, nullptr)(world());
    }
    std::function<void(engine::World&)> run;
  };
  void SetUp() override {
    ProbeTest::SetUp();
    tw.registry.add<Hook>();
  }
};

// Building runs awake and enable object by object, so A has both before B has either. Start is
// held back for the first frame.
TEST_F(WorldTest, AwakeAtBuildStartNextFrameThenUpdateEveryFrame) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]})");
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.awake", "A.enable", "B.awake", "B.enable"}));
  probeLog().clear();
  tw.frames(2);
  // All starts of a frame precede its first update: A.start and B.start come together, and the
  // second frame adds updates only.
  EXPECT_EQ(probeLog(),
            (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update", "A.update", "B.update"}));
}

// A front end that drew the frame a scene came in would show its objects as built, before their scripts set
// them up.
TEST_F(WorldTest, ASceneThatCameInAtAFramesEndAwaitsItsStartsUntilTheNextFrame) {
  // The scene table must be loaded before a scene can be asked for by index. loadSceneNow then
  // brings scene 1 in outside any frame, so its starts are still owed when the call returns.
  ASSERT_TRUE(tw->scenes().loadTable());
  ASSERT_TRUE(tw->loadSceneNow(1));
  EXPECT_TRUE(tw->sceneAwaitsStart());
  tw.frames(1);
  EXPECT_FALSE(tw->sceneAwaitsStart());
  load(R"({"name":"A","scripts":["Probe"]})");
  // A load asked for during an update is carried out at the end of that frame. The flag is
  // therefore set after the frame, drops once the next frame has run the new scene's starts, and
  // stays down.
  onFirstUpdate("A", [](engine::World& w) { w.scenes().load(1); });
  tw.frames(1);
  EXPECT_TRUE(tw->sceneAwaitsStart());
  tw.frames(1);
  EXPECT_FALSE(tw->sceneAwaitsStart());
  tw.frames(1);
  EXPECT_FALSE(tw->sceneAwaitsStart());
}

// One world goes through a series of changes, each built on the one before, so the expected lists
// depend on the order of these steps.
TEST_F(WorldTest, UpdatesGoInSlotOrderAndFollowObjectsThroughDeactivationRemovalAndReuse) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","scripts":["Probe"]},{"name":"C","scripts":["Probe"]},
          {"name":"Art"})");
  // The log is cleared after the change and before the frame, so callbacks made by the change
  // itself, such as enable, are left out and only what the frame does is returned.
  auto frameOf = [&](const std::function<void()>& change) {
    change();
    probeLog().clear();
    tw.frames(1);
    return logged("");
  };
  using Log = std::vector<std::string>;
  // This frame uses up the starts of A, B and C, which leaves only updates in the lists compared
  // below.
  tw.frames(1);
  auto& objects = tw->objects();
  EXPECT_EQ(frameOf([&] { tw->setActive(*objects.find("B"), false); }), (Log{"A.update", "C.update"}));
  EXPECT_EQ(frameOf([] {}), (Log{"A.update", "C.update"}));
  EXPECT_EQ(frameOf([&] { tw->setActive(*objects.findAny("B"), true); }),
            (Log{"A.update", "B.update", "C.update"}))
      << "a reactivated object is updated again";
  // The Probe is C's only behaviour, so C drops out of the update pass while the object itself
  // stays. When a Probe is added again below, C comes back in its old third place, not at the end.
  EXPECT_EQ(frameOf([&] { tw->removeBehaviour(*objects.find("C")->behaviour("Probe")); }),
            (Log{"A.update", "B.update"}));
  // The result of this frame is not compared because it also holds the new behaviour's start. The
  // following frame, with no change, shows the plain update order.
  frameOf([&] { tw->addBehaviour(*objects.find("C"), "Probe"); });
  EXPECT_EQ(frameOf([] {}), (Log{"A.update", "B.update", "C.update"}))
      << "an object whose behaviours all went and came back";
  frameOf([&] { tw->addBehaviour(*objects.find("Art"), "Probe"); });
  EXPECT_EQ(frameOf([] {}), (Log{"A.update", "B.update", "C.update", "Art.update"}));
  // A's slot is freed at the end of the frame and is the first one the next object takes.
  frameOf([&] { tw->destroy(objects.find("A")->id); });
  // D is the newest object yet is updated first, because its place in the pass comes from the slot
  // it took over from A and not from its age.
  frameOf([&] { tw->addBehaviour(tw->create("D"), "Probe"); });
  EXPECT_EQ(frameOf([] {}), (Log{"D.update", "B.update", "C.update", "Art.update"}));
}

// The update pass leaves out types that keep Behaviour's empty update(); one inherited from a base between
// counts.
class InheritsUpdate : public testing_support::Probe {
 public:
  BEHAVIOUR_TYPE(InheritsUpdate)
};
// Declares a start but no update, so its start line shows it is alive while the update pass has no
// reason to visit it.
class NoUpdate : public engine::Behaviour {
 public:
  BEHAVIOUR_TYPE(NoUpdate)
  void start() override { probeLog().push_back(object().name + ".start"); }
};

TEST_F(WorldTest, ATypeIsUpdatedWhenItOrABaseBetweenDeclaresAnUpdate) {
  tw.registry.add<InheritsUpdate>();
  tw.registry.add<NoUpdate>();
  // A and C each carry two behaviours and B one, which gives five starts. In each of the two
  // frames only InheritsUpdate on A and Probe on C log an update, and B logs none.
  load(R"({"name":"A","scripts":["NoUpdate","InheritsUpdate"]},{"name":"B","scripts":["NoUpdate"]},
          {"name":"C","scripts":["NoUpdate","Probe"]})");
  probeLog().clear();
  tw.frames(2);
  EXPECT_EQ(logged(""), (std::vector<std::string>{"A.start", "A.start", "B.start", "C.start", "C.start",
                                                  "A.update", "C.update", "A.update", "C.update"}));
}

TEST_F(WorldTest, RemovalTakesEffectAtEndOfFrameWithNoLaterCallback) {
  load(R"({"name":"A","scripts":["Probe"]})");
  tw.frames(1);
  auto* b = tw->objects().find("A")->behaviour("Probe");
  // The delayed step would be due after 0.1 s, six frames at 1/60 s. The twelve frames run below
  // outlast it, so a ping that survived the removal would show up in the log.
  b->invoke("ping", 0.1f);
  tw->removeBehaviour(*b);
  // Gone from lookups at once, freed only at the end of the frame.
  EXPECT_EQ(tw->objects().find("A")->behaviour("Probe"), nullptr);
  // The entry stays in the object's list until the frame ends, so code that is walking the list at
  // the time of a removal does not have it change underneath.
  EXPECT_EQ(tw->objects().find("A")->behaviours.size(), 1u);
  probeLog().clear();
  tw.frames(12);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty log. An empty log also means that freeing a removed behaviour logs no destroy, unlike
  // one that goes with its object.
  EXPECT_TRUE(probeLog().empty()) << probeLog().front();
  EXPECT_EQ(tw->objects().find("A")->behaviours.size(), 0u);
}

TEST_F(WorldTest, BehaviourAttachedAtRunTimeStartsNextFrame) {
  load(R"({"name":"A"})");
  tw.frames(1);
  // Attaching runs awake and enable inside the call. Start waits for the next frame, where the
  // first update follows it directly.
  tw->addBehaviour(*tw->objects().find("A"), "Probe");
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.awake", "A.enable"}));
  tw.frames(1);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.awake", "A.enable", "A.start", "A.update"}));
  // An unknown type name yields null and an error line with that name, so callers that pass names
  // from content must expect null.
  EXPECT_EQ(tw->addBehaviour(*tw->objects().find("A"), "NoSuchType"), nullptr);
  EXPECT_TRUE(tw.sink.has({"error", "NoSuchType"}));
}

TEST_F(WorldTest, UnknownStepIsAnErrorLineNamingScriptAndStep) {
  load(R"({"name":"A","scripts":["Probe"]})");
  tw.frames(1);
  // The misspelt step is delayed by 0 s and gets its turn in the frame run below. The error has to
  // name both script and step, or a typo in content could not be traced.
  tw->objects().find("A")->behaviour("Probe")->invoke("pnig", 0);
  tw->sendStep(tw->objects().find("A")->id, "missing");
  tw.frames(1);
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "Probe", "pnig"}));
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "missing", "Probe"}));
  // No frame runs between this call and the check, so sendStep delivers at once, together with its
  // argument: take with 7 logs A.take7.
  tw->sendStep(tw->objects().find("A")->id, "take", 7);
  EXPECT_EQ(logged("A.take"), (std::vector<std::string>{"A.take7"}));
}

// The two Probes log one ping each. The Sequencer between them adds no such line and no error
// either: a step is reported as unknown when no behaviour of the object takes it, as with
// "missing" above.
TEST_F(WorldTest, AStepReachesEveryBehaviourOfItsObjectThatHasIt) {
  load(R"({"name":"A","scripts":["Probe","Sequencer","Probe"]})");
  tw.frames(1);
  probeLog().clear();
  tw->sendStep(tw->objects().find("A")->id, "ping");
  EXPECT_EQ(logged("A.ping"), (std::vector<std::string>{"A.ping", "A.ping"}));
  EXPECT_FALSE(tw.sink.has({"\"level\":\"error\""}));
}

TEST_F(WorldTest, PauseAndResumeReachActiveBehavioursAtOnce) {
  load(R"({"name":"A","scripts":["Probe"]},{"name":"B","active":false,"scripts":["Probe"]})");
  tw.frames(1);
  probeLog().clear();
  // Callbacks follow a change of state, so the repeated call adds nothing. B is inactive and hears
  // neither the pause nor the resume.
  tw->setPaused(true);
  tw->setPaused(true);
  tw->setPaused(false);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.pause", "A.resume"}));
}

// Covers three ways of not being ready: the object itself is inactive, the behaviour is disabled,
// or a parent is inactive. Each keeps start back for as long as it lasts.
TEST_F(WorldTest, StartWaitsUntilTheBehaviourIsEnabledAndItsObjectActive) {
  load(R"({"name":"Off","active":false,"scripts":["Probe"]},
          {"name":"Dis","scripts":[{"type":"Probe","enabled":false}]},
          {"name":"P","active":false,"children":[{"name":"Kid","scripts":["Probe"]}]})");
  tw.frames(3);
  EXPECT_TRUE(logged("Off.start").empty());
  EXPECT_TRUE(logged("Dis.start").empty());
  EXPECT_TRUE(logged("Kid.start").empty());
  EXPECT_TRUE(logged("Dis.update").empty());
  tw->setActive(*tw->objects().findAny("Off"), true);
  tw->objects().find("Dis")->behaviour("Probe")->setEnabled(true);
  tw->setActive(*tw->objects().findAny("P"), true);
  // One start and three updates in three frames show that the first update falls in the same frame
  // as the late start.
  tw.frames(3);
  for (const char* name : {"Off", "Dis", "Kid"}) {
    EXPECT_EQ(loggedCount(std::string(name) + ".start"), 1u) << name;
    EXPECT_EQ(loggedCount(std::string(name) + ".update"), 3u) << name;
  }
}

// Awake runs for every behaviour built here, ready or not, while enable needs an enabled behaviour
// on an object that is active along with its parents. Only On meets that.
TEST_F(WorldTest, AtBuildOnlyAnActiveObjectsEnabledBehavioursGetOnEnable) {
  load(R"({"name":"On","scripts":["Probe"]},{"name":"Off","active":false,"scripts":["Probe"]},
          {"name":"Dis","scripts":[{"type":"Probe","enabled":false}]},
          {"name":"P","active":false,"children":[{"name":"Kid","scripts":["Probe"]}]})");
  EXPECT_EQ(probeLog(),
            (std::vector<std::string>{"On.awake", "On.enable", "Off.awake", "Dis.awake", "Kid.awake"}));
  probeLog().clear();
  // Activating the parent reaches Kid at once, before any frame. Awake is not repeated, since it
  // already ran at build.
  tw->setActive(*tw->objects().findAny("P"), true);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"Kid.enable"}));
}

TEST_F(WorldTest, ObjectCreatedInsideACallbackIsFoundAtOnceAndItsBehaviourStartsNextFrame) {
  load(R"({"name":"Maker"})");
  tw.frames(1);
  bool foundAtOnce = false;
  // The lambda writes to a local through a reference, which holds because it runs in the frame
  // below while the local is still in scope.
  onFirstUpdate("Maker", [&](engine::World& w) {
    engine::GameObject& made = w.create("Made");
    w.addBehaviour(made, "Probe");
    foundAtOnce = w.objects().find("Made") == &made;
  });
  tw.frames(1);
  EXPECT_TRUE(foundAtOnce);
  // The frame in which Made was created has finished, yet it shows no start: a behaviour added
  // during a frame waits for the next one.
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"Made.awake", "Made.enable"}));
  tw.frames(1);
  EXPECT_EQ(logged("Made.start").size(), 1u);
}

TEST_F(WorldTest, ObjectDestroyedInsideACallbackGetsTheRestOfItsFrameThenGoes) {
  // Killer is updated before Victim, so Victim's update in the same frame follows the destroy.
  load(
      R"({"name":"Killer"},{"name":"Victim","scripts":["Probe"],"children":[{"name":"Kid","scripts":["Probe"]}]})");
  tw.frames(1);
  probeLog().clear();
  bool foundAfter = false;
  // A destroyed object can still be looked up for the rest of the frame, whereas a removed
  // behaviour disappears from lookups at once.
  onFirstUpdate("Killer", [&](engine::World& w) {
    w.destroy(w.objects().find("Victim")->id);
    foundAfter = w.objects().find("Victim") != nullptr;
  });
  tw.frames(1);
  EXPECT_TRUE(foundAfter);
  // Updates go parent first, destroy callbacks child first, so Kid is told while Victim still
  // exists.
  EXPECT_EQ(probeLog(),
            (std::vector<std::string>{"Victim.update", "Kid.update", "Kid.destroy", "Victim.destroy"}));
  EXPECT_EQ(tw->objects().findAny("Victim"), nullptr);
  EXPECT_EQ(tw->objects().findAny("Kid"), nullptr);
  probeLog().clear();
  tw.frames(2);
  EXPECT_TRUE(probeLog().empty());
}

// Removal wins over everything still due: the ping with no delay, this frame's update, and even
// the destroy callback when the object itself is destroyed right after.
TEST_F(WorldTest, BehaviourRemovedInsideACallbackGetsNoFurtherCallbackEvenInThatFrame) {
  load(R"({"name":"Remover"},{"name":"Target","scripts":["Probe"]})");
  tw.frames(1);
  probeLog().clear();
  onFirstUpdate("Remover", [](engine::World& w) {
    engine::GameObject* t = w.objects().find("Target");
    engine::Behaviour* probe = t->behaviour("Probe");
    probe->invoke("ping", 0);
    w.removeBehaviour(*probe);
    w.destroy(t->id);
  });
  tw.frames(3);
  EXPECT_TRUE(probeLog().empty()) << probeLog().front();
}

TEST_F(WorldTest, InTheBackgroundNoFrameRunsAndOnlyRealTimePasses) {
  load(
      R"({"name":"A","scripts":["Probe"]},{"name":"S","scripts":[{"type":"Sequencer","fields":{"real":true}}]})");
  tw.frames(1);
  tw->objects().find("A")->behaviour("Probe")->invoke("ping", 0.1f);
  probeLog().clear();
  tw->setPaused(true);
  // Clock values are taken after the pause, so the checks below measure only the sixty background
  // steps: the frame number and game time stand still while real time gains a full second.
  uint64_t frame = tw->clock().frame;
  double game = tw->clock().gameTime, real = tw->clock().realTime;
  tw.frames(60);
  EXPECT_EQ(tw->clock().frame, frame);
  EXPECT_DOUBLE_EQ(tw->clock().gameTime, game);
  EXPECT_NEAR(tw->clock().realTime, real + 1.0, 1e-4);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.pause"}));
  // The real-time wait ran out in the background: it falls due in the first frame back, the game-time call
  // only when its own time comes.
  tw->setPaused(false);
  tw.frames(1);
  EXPECT_EQ(loggedCount("seq:b@" + std::to_string(frame + 1)), 1u);
  EXPECT_EQ(loggedCount("A.ping"), 0u);
  // One frame has run since the return, so this makes seven in all. The ping was due 0.1 s of game
  // time after it was asked for, which is six frames, and the extra one leaves room for rounding.
  tw.frames(6);
  EXPECT_EQ(loggedCount("A.ping"), 1u);
}

// Run by a covering view: a button it owns, and a count of the frames it saw.
class CoverProbe : public engine::Behaviour, public engine::FrameListener {
 public:
  BEHAVIOUR_TYPE(CoverProbe)
  std::span<const engine::StepEntry> steps() const override {
    // The table is static because steps() returns a span over it, which would dangle if the table
    // were an ordinary local.
    static constexpr engine::StepEntry table[] = {engine::step<&CoverProbe::closeIt>("closeIt")};
    return table;
  }
  // Uncovers the world from within its own button step, so resume callbacks run before this call
  // returns.
  void closeIt() {
    probeLog().push_back("closeIt");
    world().setCovered(false);
  }
  // Begins and ends are counted apart, so a test can tell that every frame begun was also ended.
  void frameBegin(engine::World&) override { ++begins; }
  void frameEnd(engine::World&) override { ++ends; }
  int begins = 0, ends = 0;
};

TEST(CoveredWorldTest, TheGameStandsStillUnderACoveringViewThatStillGetsItsTaps) {
  probeLog().clear();
  TestWorld tw([](engine::Registry& r) {
    registerProbes(r);
    r.add<CoverProbe>();
  });
  std::string err;
  ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[{"name":"Main Camera","camera":{}},
    {"name":"A","scripts":["Probe"],"collider":{"box":[10,6]}},
    {"name":"Close","pos":[4,2,0],"uiButton":{"target":"Close","step":"closeIt","size":[1,1]},
     "scripts":["CoverProbe"]}]})",
                          &err))
      << err;
  auto* view = tw->objects().find("Close")->get<CoverProbe>();
  tw->addFrameListener(view);
  tw.frames(1);
  // Asked for 0.05 s ahead, or three frames of game time. The covered frames must not count
  // towards it, so it falls due only in the three frames run after the view closes.
  tw->objects().find("A")->behaviour("Probe")->invoke("ping", 0.05f);
  tw.pressAt({-2, 0, 0});  // a finger on the game when the view opens
  probeLog().clear();
  tw->setCovered(true);
  double game = tw->clock().gameTime;
  int posted = 0;
  // Posted work still runs under a covering view, even though game time does not move.
  tw->post([&] { ++posted; });
  tw.moveTo({-1, 0, 0}, 10);
  tw.release();
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.pause"}));
  EXPECT_EQ(posted, 1);
  EXPECT_DOUBLE_EQ(tw->clock().gameTime, game);
  EXPECT_EQ(view->begins, view->ends);
  int before = view->begins;

  tw.tap(*tw->objects().find("Close"));
  // Resume follows closeIt directly, and no A.update appears even though the tap took two frames:
  // the frame in which the view closes does not yet update the game.
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.pause", "closeIt", "A.resume"}));
  EXPECT_EQ(view->begins, before + 2);
  probeLog().clear();
  tw.frames(3);
  EXPECT_EQ(loggedCount("A.ping"), 1u);
  EXPECT_EQ(loggedCount("A.update"), 3u);
  // The world was handed a plain pointer to a behaviour it owns, so the listener is taken off
  // while that behaviour still exists.
  tw->removeFrameListener(view);
}

TEST(CoveredWorldTest, PauseCallbacksFollowWhatTheGameSeesWhenBothStatesOverlap) {
  probeLog().clear();
  TestWorld tw(registerProbes);
  ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[{"name":"A","scripts":["Probe"]}]})"));
  tw.frames(1);
  probeLog().clear();
  // Covered and paused are separate states, but the game hears only the first one to begin and the
  // last one to end. Here that is pause at the cover, nothing for the trip to the background and
  // back, and resume at the uncover.
  tw->setCovered(true);
  tw->setPaused(true);   // to the background with an ad up: already stopped
  tw->setPaused(false);  // back, the ad still up
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.pause"}));
  tw->setCovered(false);
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.pause", "A.resume"}));
}

}  // namespace
