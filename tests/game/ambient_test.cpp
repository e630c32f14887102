// The ambient behaviours on their own objects, the sound controller and the button press sound.
#include "game/ambient.h"

#include <gtest/gtest.h>

#include <string>

#include "app/wiring.h"
#include "engine/world.h"
#include "game/sound_controller.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Runs the game's registered types against the real content folder on small scenes written in each
// test, and reads results from the objects or from the lines the world writes to its sink.
class Ambient : public ::testing::Test {
 protected:
  // Wraps the given objects in a scene behind a camera. The text must hold at least one object,
  // because the comma after the camera is already there.
  void load(const std::string& objects) {
    std::string err;
    ASSERT_TRUE(tw.loadJson(
        R"({"name":"T","objects":[{"name":"Main Camera","camera":{"halfHeight":3}},)" + objects + "]}", &err))
        << err;
  }
  // Finds inactive objects too, but does not check the result, so the named object must exist.
  engine::GameObject& obj(const char* name) { return *tw->objects().findAny(name); }
  float rot(const char* name) { return obj(name).localRot; }
  engine::Vec3 pos(const char* name) { return tw->hierarchy().position(obj(name)); }
  int lines(std::initializer_list<std::string_view> parts) { return tw.sink.count(parts); }
  TestWorld tw{app::registerTypes, COOLFIX_CONTENT};
};

// The fan turns 45 degrees a second, so 8 s give -360 and the 16 s loop two full rounds. After 20
// s it is 4 s into the next loop, at -180. The hand goes 20 degrees a second from 15 and is not
// wrapped: 15 - 400 after 20 s. The tolerances allow for about one frame of turning.
TEST_F(Ambient, TheFanSpinsTwiceARoundAndStartsOverAndTheClockHandKeepsGoing) {
  load(R"({"name":"Fan","scripts":["LoopRotate"]},{"name":"Hand","rot":10,"scripts":["Rotation"]})");
  tw.frames(1);
  EXPECT_NEAR(rot("Hand"), 15 - 20 / 60.0f, 1e-4)
      << "the hand first jumps +5, then turns from its first frame";
  tw.seconds(8);
  EXPECT_NEAR(rot("Fan"), -360, 0.8f);
  EXPECT_NEAR(rot("Hand"), 15 - 160, 0.4f);
  tw.seconds(12);  // past the fan's 16 s loop: it starts again from 0
  EXPECT_NEAR(rot("Fan"), -180, 0.8f);
  EXPECT_NEAR(rot("Hand"), 15 - 400, 0.8f);
}

TEST_F(Ambient, TheReadyLightBlinksEveryFifthOfASecond) {
  load(R"({"name":"Ready","sprite":{"image":"Arrow","tint":[1,1,1,0]},"scripts":["ReadyEffect"]})");
  tw.frames(1);
  float seen[4];
  // Twelve frames are 0.2 s, so each sample lands in the next phase. The frame run before the loop
  // starts the script and keeps the samples off the exact moment of change.
  for (float& a : seen) {
    tw.frames(12);
    a = obj("Ready").alpha();
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 0);
  EXPECT_EQ(seen[2], 1);
  EXPECT_EQ(seen[3], 0);
}

// At speed 2 the strip has gone 14 units after 7 s, which wraps at 10 to 4, and 16 after 8 s,
// which wraps to 6. The offset is taken from the starting x of 2, and y is left alone.
TEST_F(Ambient, TheCloudStripWrapsAtItsTile) {
  load(
      R"({"name":"Clouds","pos":[2,1,0],"scripts":[{"type":"Done_BGScroller","fields":{"scrollSpeed":2,"tileSizeZ":10}}]})");
  tw.seconds(7);
  EXPECT_NEAR(pos("Clouds").x, 2 - 4, 1e-3);
  EXPECT_NEAR(pos("Clouds").y, 1, 1e-6);
  tw.seconds(1);
  EXPECT_NEAR(pos("Clouds").x, 2 - 6, 1e-3);
}

TEST_F(Ambient, ScrollScriptDriftsThreeUnitsASecondLeftUnlessToldOtherwise) {
  load(R"({"name":"Plane","pos":[5,2,0],"scripts":["ScrollScript"]},
          {"name":"Kite","pos":[0,0,0],"scripts":[{"type":"ScrollScript","fields":{"speed":[1,0.5],"direction":[1,-1]}}]})");
  // Plane goes from 5 to 2 on the defaults. For Kite each axis is speed times direction: 1 * 1
  // across and 0.5 * -1 down.
  tw.seconds(1);
  EXPECT_NEAR(pos("Plane").x, 2, 1e-3);
  EXPECT_NEAR(pos("Plane").y, 2, 1e-6);
  EXPECT_NEAR(pos("Kite").x, 1, 1e-3);
  EXPECT_NEAR(pos("Kite").y, -0.5, 1e-3);
}

TEST_F(Ambient, TheKnobKeepsItsAngleToTheFinger) {
  load(
      R"({"name":"Knob","rot":30,"sprite":{"image":"Arrow"},"collider":{"circle":1},"scripts":["RotateAxix"]})");
  tw.frames(1);
  tw.pressAt({0.5f, 0, 0});  // straight right of the knob: 0 degrees
  EXPECT_EQ(lines({R"("text":"123")"}), 1);
  // The press stores the finger's angle less the knob's, 0 - 30. Each move then sets the rotation
  // to the finger's angle less this value, so 90 degrees gives 120 and 180 gives 210, and the knob
  // does not jump when it is touched.
  EXPECT_NEAR(obj("Knob").get<game::RotateAxix>()->baseAngle, -30, 1e-3);
  tw.moveTo({0, 0.5f, 0}, 1);  // straight above: a quarter turn on
  EXPECT_NEAR(rot("Knob"), 120, 1e-2);
  tw.moveTo({-0.5f, 0, 0}, 1);
  // The same direction may be held as 210 or as -150, so the angle is brought into 0 to 360 before
  // it is compared.
  EXPECT_NEAR(std::fmod(rot("Knob") + 360, 360), 210, 1e-2);
  tw.release();
}

TEST_F(Ambient, TheMarqueeScrollsItsPictureStartsItsSparklesAndPutsThePictureBackWhenDisabled) {
  load(R"({"name":"collision","particles":{"sorting":300}},{"name":"partical1","particles":{}},
          {"name":"Lights","sprite":{"image":"Arrow","textureOffset":[0.1,0.2]},"scripts":[{"type":"bgScrollling","fields":{"speed":2}}]})");
  tw.frames(1);
  EXPECT_EQ(obj("collision").particles->def.sorting, 50);
  EXPECT_EQ(obj("partical1").particles->def.sorting, 50);
  EXPECT_TRUE(tw.sink.has({R"("name":"collision")", R"("action":"play")"}));
  EXPECT_TRUE(tw.sink.has({R"("name":"partical1")", R"("action":"play")"}));
  // With the first frame this makes thirty, and 0.5 s at speed 2 is one whole turn, which must
  // read as 0 and not 1. Eight more give 2 * 38 / 60, about 1.267, so 0.267 after the wrap.
  tw.frames(29);  // half a second: one full turn of the picture, then back to the start of the next
  EXPECT_NEAR(obj("Lights").sprite->textureOffset.x, 0, 1e-3);
  tw.frames(8);
  EXPECT_NEAR(obj("Lights").sprite->textureOffset.x, 2 * 38 / 60.0f - 1, 1e-3);
  EXPECT_EQ(obj("Lights").sprite->textureOffset.y, 0);
  EXPECT_EQ(lines({R"("text":"X1 :)"}), 38) << "a line every frame from its first";
  // While it runs the script holds the y offset at 0, so disabling it has to bring back both parts
  // of the offset the object was built with.
  tw->setActive(obj("Lights"), false);
  EXPECT_NEAR(obj("Lights").sprite->textureOffset.x, 0.1f, 1e-6);
  EXPECT_NEAR(obj("Lights").sprite->textureOffset.y, 0.2f, 1e-6);
}

// Gives one object without a leading comma, so the caller joins the cubes. The collider is a
// trigger, so a touch is reported without pushing anything.
std::string iceCube(const char* name, float x) {
  return R"({"name":")" + std::string(name) + R"(","pos":[)" + std::to_string(x) +
         R"(,0,0],"sprite":{"image":"Arrow"},"collider":{"box":[0.5,0.5],"trigger":true}})";
}

// The toy starts two units above the row of cubes, so nothing touches until the test moves it onto
// one.
TEST_F(Ambient, CracksBreakOnContactWithTheirOwnParticles) {
  std::string scene =
      R"({"name":"Toy","pos":[0,2,0],"collider":{"circle":0.2,"trigger":true,"body":"dynamic"},"scripts":["CollisionScript"]})";
  for (int i = 1; i <= 5; ++i)
    scene += R"(,{"name":"crackParticle)" + std::to_string(i) + R"(","particles":{"loop":true}})";
  scene += "," + iceCube("crack1", -2) + "," + iceCube("crack2", 0) + "," + iceCube("Lettuce", 2);
  load(scene);
  tw->media().playParticles("crackParticle4");  // already going: it is not started twice
  tw.frames(1);
  tw.sink.lines.clear();
  tw->hierarchy().setPosition(obj("Toy"), {0, 0, 0});
  tw.frames(1);
  EXPECT_EQ(lines({"Trigger Toy"}), 1);
  EXPECT_EQ(lines({"Trigger crack2"}), 1);
  EXPECT_EQ(tw->objects().findAny("crack2"), nullptr) << "gone at the end of the frame";
  // Collects the keys in the order they were logged. The quotes around crack2 keep the "Trigger
  // crack2" line from matching. crackParticle4 is missing from the expected list because it was
  // already playing.
  std::vector<std::string> order;
  for (const auto& l : tw.sink.lines)
    for (const char* key : {"\"crack2\"", "crackParticle3", "crackParticle4", "crackParticle5"})
      if (l.find(key) != std::string::npos) order.push_back(key);
  EXPECT_EQ(order, (std::vector<std::string>{"crackParticle3", "\"crack2\"", "crackParticle5"}));
  tw.sink.lines.clear();
  tw->hierarchy().setPosition(obj("Toy"), {-2, 0, 0});
  tw.frames(1);
  // crack1 sets off particles 1 and 2, while crack2 had 3 to 5.
  EXPECT_EQ(lines({"crack1*******"}), 1);
  EXPECT_EQ(lines({"crackParticle1", "play"}), 1);
  EXPECT_EQ(lines({"crackParticle2", "play"}), 1);
  // Anything else that touches it goes too, without a burst.
  tw.sink.lines.clear();
  tw->hierarchy().setPosition(obj("Toy"), {2, 0, 0});
  tw.frames(1);
  EXPECT_EQ(tw->objects().findAny("Lettuce"), nullptr);
  EXPECT_EQ(lines({R"("type":"particles")"}), 0);
  EXPECT_FALSE(tw.sink.has({"error"}));
}

TEST_F(Ambient, TheSoundControllerNeverRestartsAPlayingSoundNorStopsASilentOne) {
  load(R"({"name":"bgS","sound":{"clip":"click","loop":true}})");
  game::SoundController& sc = game::SoundController::Inst(*tw);
  // Stopping a sound that is not playing must leave no line at all. The repeated play and stop
  // calls below follow the same rule, so each pair adds a single line.
  sc.SoundStop("bgS");
  EXPECT_EQ(lines({R"("type":"sound")"}), 0);
  sc.SoundPlaying("bgS");
  sc.SoundPlaying("bgS");
  tw.frames(10);
  sc.SoundPlaying("bgS");
  EXPECT_EQ(lines({R"("name":"bgS")", "play"}), 1);
  sc.SoundStop("bgS");
  sc.SoundStop("bgS");
  EXPECT_EQ(lines({R"("name":"bgS")", "stop"}), 1);
  EXPECT_FALSE(tw->media().isPlaying("bgS"));
}

// Live and Dead keep the default sound, click, while Wire names plug. Dead and Wire start with
// their buttons disabled.
TEST_F(Ambient, OnlyAButtonThatWouldFireIsHeard) {
  load(R"({"name":"click","sound":{"clip":"click"}},{"name":"plug","sound":{"clip":"click"}},
          {"name":"Host","scripts":["AppConstants1"]},
          {"name":"Live","pos":[-2,0,0],"sprite":{"image":"Arrow"},"collider":{"box":[1,1]},"button":{"target":"Host","step":"x"},"scripts":["ButtonSound"]},
          {"name":"Dead","pos":[0,0,0],"sprite":{"image":"Arrow"},"collider":{"box":[1,1]},"button":{"target":"Host","step":"x","enabled":false},"scripts":["ButtonSound"]},
          {"name":"Wire","pos":[2,0,0],"sprite":{"image":"Arrow"},"collider":{"box":[1,1]},"button":{"target":"Host","step":"x","enabled":false},"scripts":[{"type":"ButtonSound","fields":{"sound":"plug"}}]})");
  tw.frames(1);
  tw.tap(obj("Dead"));
  EXPECT_EQ(lines({R"("type":"sound")"}), 0);
  // The sound is checked before the release, so it belongs to the press.
  tw.pressAt({-2, 0, 0});
  EXPECT_EQ(lines({R"("name":"click")", "play"}), 1);
  tw.release();
  // Wire's button is switched on while the scene runs, so whether a press is heard depends on the
  // button's present state and not on how it was built.
  obj("Wire").setButton(true);
  tw.pressAt({2, 0, 0});
  EXPECT_EQ(lines({R"("name":"plug")", "play"}), 1);
  tw.release();
}

}  // namespace
