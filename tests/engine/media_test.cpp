// Sounds and particles played and stopped by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/world.h"
#include "support/probe.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Clip lengths as the headless front end reports them: beep lasts half a second.
class FixedClips : public engine::AudioDevice {
 public:
  // A clip other than "beep" has length zero here; both sounds in the scene use "beep", so the
  // loop flag is what tells them apart.
  float clipSeconds(std::string_view clip) override { return clip == "beep" ? 0.5f : 0; }
  void play(const engine::GameObject&) override { ++plays; }
  void stop(const engine::GameObject&) override { ++stops; }
  int plays = 0, stops = 0;
};

TEST(SoundsAndParticlesTest, PlayedByNameOneShotsEndWithTheirClipLoopsDoNot) {
  TestWorld tw;
  FixedClips audio;
  tw->media().setAudio(&audio);
  std::string err;
  ASSERT_TRUE(tw.loadJson(R"({"name":"T","objects":[{"name":"Beep","sound":{"clip":"beep"}},
      {"name":"Hum","sound":{"clip":"beep","loop":true}},
      {"name":"Sparks","particles":{"rate":30,"lifetime":0.5,"loop":true}}]})",
                          &err))
      << err;
  tw->media().playSound("Beep");
  tw->media().playSound("Hum");
  EXPECT_TRUE(tw->media().isPlaying("Beep"));
  // The half-second clip ends on the 30th frame at 60 frames a second: 29/60 is 0.483, 30/60 is
  // 0.5.
  tw.frames(29);
  EXPECT_TRUE(tw->media().isPlaying("Beep"));
  tw.frames(1);
  EXPECT_FALSE(tw->media().isPlaying("Beep"));
  // By now Hum has run 150 frames, five times its clip length, and still counts as playing.
  tw.frames(120);
  EXPECT_TRUE(tw->media().isPlaying("Hum"));
  tw->media().stopSound("Hum");
  EXPECT_FALSE(tw->media().isPlaying("Hum"));
  EXPECT_EQ(audio.plays, 2);
  // The single stop is Hum's explicit one; Beep reaching its end makes no stop call on the device.
  EXPECT_EQ(audio.stops, 1);
  EXPECT_TRUE(tw.sink.has({"\"type\":\"sound\"", "\"name\":\"Beep\"", "\"action\":\"play\""}));
  EXPECT_TRUE(tw.sink.has({"\"type\":\"sound\"", "\"name\":\"Hum\"", "\"action\":\"stop\""}));
  tw->media().playParticles("Sparks");
  tw.frames(10);
  EXPECT_GT(tw->objects().find("Sparks")->particles->alive, 0);
  tw->media().stopParticles("Sparks");
  EXPECT_TRUE(tw.sink.has({"\"type\":\"particles\"", "Sparks", "\"action\":\"stop\""}));
  // A name no object has must end in an error that quotes it, not in a crash.
  tw->media().playSound("Nothing");
  EXPECT_TRUE(tw.sink.has({"\"level\":\"error\"", "Nothing"}));
}

}  // namespace
