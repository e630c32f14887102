/*
 * Exercises the sound pipeline from JSON to measured audio: parseRecipe turns JSON into a
 * SoundRecipe or an error that starts with a path, synthesize renders the recipe with a seed into
 * a Clip of 16-bit samples, and measureClip reads levels off a Clip. The tests up to SoundContent
 * use small inline recipes and computed sine tones whose answers can be worked out by hand. The
 * SoundContent tests share one rendering of the JSON recipes in the content directory, keyed by
 * file stem, and check lengths, levels, pitch and loop seams on it.
 */
#include "engine/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/clip_levels.h"

namespace fs = std::filesystem;
using engine::Clip;
using engine::SoundRecipe;
using nlohmann::json;

namespace {

// Fails the test with the parser's message but still returns a recipe, a default one, because a
// fatal ASSERT cannot be used in a function that returns a value. Callers therefore carry on after
// a failure.
SoundRecipe mustParse(const json& j) {
  std::string error;
  auto r = engine::parseRecipe(j, error);
  EXPECT_TRUE(r.has_value()) << error;
  return r.value_or(SoundRecipe{});
}

int peakOf(const Clip& c) {
  int peak = 0;
  // Widened to int before abs, since the magnitude of -32768 does not fit in 16 bits. An empty
  // clip gives 0.
  for (int16_t s : c.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

int maxStep(const Clip& c) {
  // Largest jump between neighbouring samples, used as the yardstick for loop seams. The
  // subtraction is done in int, so a swing from -32768 to 32767 gives 65535 without overflow;
  // clips of fewer than two samples give 0.
  int step = 0;
  for (size_t i = 1; i < c.samples.size(); ++i)
    step = std::max(step, std::abs(c.samples[i] - c.samples[i - 1]));
  return step;
}

// Zero crossings per second over [from, to) seconds: a rough pitch for a clean tone.
double crossingRate(const Clip& c, double from, double to) {
  // Counting starts one past the first sample so that each pair lies inside the window. If the
  // clip ends before the window does, the count stops there but the divisor stays the full window,
  // so the result reads low.
  auto a = static_cast<size_t>(from * c.sampleRate), b = static_cast<size_t>(to * c.sampleRate);
  int n = 0;
  for (size_t i = a + 1; i < b && i < c.samples.size(); ++i)
    if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++n;
  // A tone crosses zero twice per cycle, hence the 2: 440 Hz over 0.35 s makes about 308
  // crossings, and 308 / 0.7 is 440. The result is in cycles per second.
  return n / (2.0 * (to - from));
}

fs::path soundsDir() {
  const char* env = std::getenv("COOLFIX_CONTENT");
  // An unset or empty variable falls back to a relative path, which depends on the directory the
  // tests are run from.
  return fs::path(env && *env ? env : "content") / "sounds";
}

}  // namespace

TEST(SynthParse, ReadsEveryPartOfAGoodRecipe) {
  SoundRecipe r = mustParse(json::parse(R"({
        "gain": 0.3, "loop": true, "fade": 0.01, "sampleRate": 22050, "tempo": 90,
        "layers": [
            { "wave": "noise", "start": 0.1, "length": 0.4, "release": 0.2,
              "filter": { "type": "bandpass", "cutoff": 3000, "cutoffEnd": 1500, "q": 2 },
              "tremolo": { "rate": 7, "depth": 0.9 } },
            { "wave": "square", "note": "A4", "freqEnd": 880, "harmonics": [[2, 0.5], [3.5, 0.1]],
              "vibrato": { "rate": 5, "depth": 0.2 } }
        ],
        "tracks": [
            { "wave": "triangle", "legato": 0.5, "repeat": 2, "transpose": 12,
              "notes": ["A3:1", "C4+E4+G4:2.5", "-:0.5", "Bb3:1"] }
        ]
    })"));
  EXPECT_FLOAT_EQ(r.gain, 0.3f);
  EXPECT_TRUE(r.loop);
  EXPECT_EQ(r.sampleRate, 22050);
  EXPECT_FLOAT_EQ(r.tempo, 90);
  ASSERT_EQ(r.layers.size(), 2u);
  EXPECT_EQ(r.layers[0].voice.wave, engine::Wave::Noise);
  EXPECT_EQ(r.layers[0].voice.filter.type, engine::FilterType::Bandpass);
  EXPECT_FLOAT_EQ(r.layers[0].voice.filter.cutoffEnd, 1500);
  EXPECT_FLOAT_EQ(r.layers[0].voice.tremolo.depth, 0.9f);
  // The layer was given as a note name, so this also checks that the parser turns it into hertz.
  EXPECT_FLOAT_EQ(r.layers[1].freq, 440);
  ASSERT_EQ(r.layers[1].voice.harmonics.size(), 2u);
  EXPECT_FLOAT_EQ(r.layers[1].voice.harmonics[1].ratio, 3.5f);
  ASSERT_EQ(r.tracks.size(), 1u);
  const auto& notes = r.tracks[0].notes;
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_NEAR(notes[0].freqs.at(0), 440.0f, 0.01f);  // A3 transposed an octave up
  EXPECT_EQ(notes[1].freqs.size(), 3u);
  EXPECT_FLOAT_EQ(notes[1].beats, 2.5f);
  // A dash is a rest: it keeps its place and its beats in the track but has no frequencies,
  // whereas a chord joined with plus signs has one for each of its notes.
  EXPECT_TRUE(notes[2].freqs.empty());
  EXPECT_EQ(r.tracks[0].repeat, 2);
}

TEST(SynthParse, ReportsThePathOfTheFirstBadValue) {
  struct Case {
    const char* recipe;
    const char* error;  // expected start of the message
  };
  // Each path points at the offending value, with array positions counted from 0. The last two
  // name /seconds although the recipes have no such key, because the length is worked out: a loop
  // of length 0 is too short, and 64 beats repeated 64 times is 4096 beats, 2048 s at the default
  // 120 beats a minute, which is too long.
  const Case cases[] = {
      {R"([1, 2])", "/: expected an object"},
      {R"({"layers": {}})", "/layers: expected an array"},
      {R"({"layers": []})", "/layers: expected at least one layer or track"},
      {R"({})", "/layers: expected at least one layer or track"},
      {R"({"gain": 2, "layers": [{"freq": 440}]})", "/gain: expected a number from 0 to 1"},
      {R"({"loop": "yes", "layers": [{"freq": 440}]})", "/loop: expected true or false"},
      {R"({"sampleRate": 44100.5, "layers": [{"freq": 440}]})", "/sampleRate: expected a whole number"},
      {R"({"volume": 1, "layers": [{"freq": 440}]})", "/volume: expected one of the keys"},
      {R"({"layers": [{"freq": 1}, {"freq": 2}, {"freq": "high"}]})", "/layers/2/freq: expected a number"},
      {R"({"layers": [7]})", "/layers/0: expected an object"},
      {R"({"layers": [{"frq": 440}]})", "/layers/0/frq: expected one of the keys"},
      {R"({"layers": [{"wave": "pulse", "freq": 440}]})", "/layers/0/wave: expected one of sine"},
      {R"({"layers": [{"wave": "saw"}]})", "/layers/0/freq: expected a number"},
      {R"({"layers": [{"note": "H4"}]})", "/layers/0/note: expected a pitch"},
      {R"({"layers": [{"note": "A4", "freq": 440}]})", "/layers/0/note: expected either"},
      {R"({"layers": [{"freq": 440, "sustain": -0.1}]})", "/layers/0/sustain: expected a number from 0 to 1"},
      {R"({"layers": [{"freq": 440, "filter": {"cutoff": 900}}]})",
       "/layers/0/filter/type: expected one of lowpass"},
      {R"({"layers": [{"freq": 440, "filter": {"type": "notch"}}]})",
       "/layers/0/filter/type: expected one of lowpass"},
      {R"({"layers": [{"freq": 440, "filter": {"type": "lowpass", "q": 0}}]})",
       "/layers/0/filter/q: expected"},
      {R"({"layers": [{"freq": 440, "tremolo": {"rate": 5, "depth": 3}}]})",
       "/layers/0/tremolo/depth: expected"},
      {R"({"layers": [{"freq": 440, "harmonics": [[2, 0.5], [2]]}]})",
       "/layers/0/harmonics/1: expected [ratio, gain]"},
      {R"({"tracks": [{"wave": "sine"}]})", "/tracks/0/notes: expected a non-empty array"},
      {R"({"tracks": [{"notes": []}]})", "/tracks/0/notes: expected a non-empty array"},
      {R"({"tracks": [{"notes": ["C4:1", "C4"]}]})", "/tracks/0/notes/1: expected a note"},
      {R"({"tracks": [{"notes": ["C4:0"]}]})", "/tracks/0/notes/0: expected a note"},
      {R"({"tracks": [{"notes": ["C4+:1"]}]})", "/tracks/0/notes/0: expected a note"},
      {R"({"tracks": [{"notes": ["C4:1"], "repeat": 0}]})", "/tracks/0/repeat: expected a whole number"},
      {R"({"loop": true, "layers": [{"freq": 440, "length": 0}]})", "/seconds: expected sound lasting"},
      {R"({"tracks": [{"notes": ["C4:64"], "repeat": 64}]})", "/seconds: expected sound lasting"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto r = engine::parseRecipe(json::parse(c.recipe), error);
    EXPECT_FALSE(r.has_value()) << c.recipe;
    // rfind with position 0 can match only at the start, so this is a prefix test; the wording
    // after the listed part is free to change, apart from the ", got " checked next.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.recipe << "\n  gave: " << error;
    EXPECT_NE(error.find(", got "), std::string::npos) << error;
  }
}

TEST(SynthParse, NoteNames) {
  // The octave digit goes with the written letter, not the sounding pitch: B#3 is the same pitch
  // as C4. Sharps and flats of one key agree, as C#5 and Db5 do.
  const std::pair<const char*, float> good[] = {
      {"A4", 440.0f},    {"A0", 27.5f},     {"C4", 261.626f},  {"C#5", 554.365f},
      {"Db5", 554.365f}, {"Bb3", 233.082f}, {"B#3", 261.626f}, {"G9", 12543.85f},
  };
  for (auto [name, hz] : good) {
    auto f = engine::noteFrequency(name);
    ASSERT_TRUE(f.has_value()) << name;
    // The tolerance is relative, about 0.04 Hz at A4 and 1.25 Hz at G9, far finer than the 6 %
    // between semitones.
    EXPECT_NEAR(*f, hz, hz * 1e-4) << name;
  }
  // A name is one capital letter from A to G, an optional # or b, and a single octave digit with
  // nothing after it. "Cb" fails for want of the digit and "C10" for having two.
  for (const char* bad : {"", "A", "H4", "a4", "C10", "C-1", "A4x", "#4", "Cb"})
    EXPECT_FALSE(engine::noteFrequency(bad).has_value()) << bad;
}

TEST(SynthRender, SameSeedSameSamplesOtherSeedOtherNoise) {
  SoundRecipe r = mustParse(json::parse(R"({"layers": [
        {"wave": "noise", "length": 0.2, "filter": {"type": "lowpass", "cutoff": 2000}},
        {"wave": "crackle", "density": 200, "length": 0.2},
        {"wave": "saw", "freq": 220, "freqEnd": 330, "length": 0.2}]})"));
  Clip a = engine::synthesize(r, 7), b = engine::synthesize(r, 7), c = engine::synthesize(r, 8);
  EXPECT_EQ(a.samples, b.samples);
  // Equal lengths are required first, so that the inequality below can come only from the sample
  // values.
  ASSERT_EQ(a.samples.size(), c.samples.size());
  EXPECT_NE(a.samples, c.samples);
}

TEST(SynthRender, LengthMatchesRecipeSeconds) {
  struct Case {
    const char* recipe;
    float seconds;
  };
  // First case: 0.3 + 0.1 ends at 0.4, while the second layer ends at 0.5 + 0.2 plus the default
  // release of 0.05, so 0.75 wins. In the track case a beat is 0.5 s: D4 starts at 0.5, its 2
  // beats are halved by legato to 0.5 s, and the release makes 1.1; the trailing rest adds
  // nothing. In the looped track the rest does count: 3 beats at 60 a minute are 3 s, and the
  // release adds none.
  const Case cases[] = {
      // one-shot: latest start + gate + release
      {R"({"layers": [{"freq": 440, "length": 0.3, "release": 0.1}, {"freq": 220, "start": 0.5, "length": 0.2}]})",
       0.75f},
      // gate defaults to attack + decay
      {R"({"layers": [{"freq": 440, "attack": 0.01, "decay": 0.2, "sustain": 0, "release": 0.04}]})", 0.25f},
      // an explicit length cuts the sound short
      {R"({"seconds": 0.1, "layers": [{"freq": 440, "length": 1}]})", 0.1f},
      // a one-shot track ends with its last note's release; 120 bpm, legato 0.5
      {R"({"tracks": [{"legato": 0.5, "release": 0.1, "notes": ["C4:1", "D4:2", "-:4"]}]})", 1.1f},
      // a loop ends on the beat, trailing rests included, tails wrap around
      {R"({"loop": true, "tempo": 60, "tracks": [{"release": 3, "notes": ["C4:1", "-:2"]}]})", 3.0f},
      {R"({"loop": true, "layers": [{"freq": 440, "length": 0.4, "release": 2}]})", 0.4f},
      {R"({"sampleRate": 8000, "layers": [{"freq": 440, "length": 0.3, "release": 0.2}]})", 0.5f},
  };
  for (const Case& c : cases) {
    SoundRecipe r = mustParse(json::parse(c.recipe));
    EXPECT_NEAR(engine::recipeSeconds(r), c.seconds, 1e-4) << c.recipe;
    Clip clip = engine::synthesize(r, 1);
    // The count is the rounded product of length and rate, for example 0.5 s at 8000 samples a
    // second gives exactly 4000.
    EXPECT_EQ(clip.samples.size(), static_cast<size_t>(std::lround(c.seconds * r.sampleRate))) << c.recipe;
    EXPECT_NEAR(clip.seconds, c.seconds, 1.0 / r.sampleRate) << c.recipe;
    EXPECT_EQ(clip.sampleRate, r.sampleRate);
    EXPECT_EQ(clip.channels, 1);
  }
}

TEST(SynthRender, PeakIsTheRecipeGainAndNeverClips) {
  // Many loud layers on top of each other would overflow int16 without normalising.
  for (float gain : {0.2f, 0.6f, 1.0f}) {
    json j = json::parse(R"({"layers": [
            {"wave": "square", "freq": 110, "gain": 10, "length": 0.2},
            {"wave": "saw", "freq": 111, "gain": 10, "length": 0.2},
            {"wave": "noise", "gain": 10, "length": 0.2},
            {"wave": "crackle", "gain": 10, "density": 500, "length": 0.2}]})");
    // Set at the top level of the recipe, this is the target peak of the whole mix; the gain of 10
    // inside each layer only shifts the balance between layers.
    j["gain"] = gain;
    Clip c = engine::synthesize(mustParse(j), 3);
    int peak = peakOf(c);
    EXPECT_LE(peak, 32767);
    // The mix is scaled to its own peak, so gain 0.6 gives about 19660 however loud the layers
    // are. Two steps are allowed for rounding.
    EXPECT_NEAR(peak, gain * 32767, 2) << gain;
    EXPECT_TRUE(std::none_of(c.samples.begin(), c.samples.end(), [](int16_t s) { return s == -32768; }));
  }
}

TEST(SynthRender, OneShotEdgesFadeToSilence) {
  // Full-level noise cut off mid-sound would click without the edge fades.
  Clip c = engine::synthesize(mustParse(json::parse(R"({"seconds": 0.3, "gain": 1,
        "layers": [{"wave": "noise", "attack": 0, "length": 1}]})")),
                              5);
  // Fatal, because the loop below reads 44 samples without a bounds check.
  ASSERT_GT(c.samples.size(), 100u);
  EXPECT_EQ(c.samples.front(), 0);
  EXPECT_EQ(c.samples.back(), 0);
  int firstMs = 0;
  // 44 samples are about 1 ms at 44100 samples a second. With no attack, noise at full gain could
  // reach any level here, so staying under a quarter of full scale shows that the start is ramped.
  for (size_t i = 0; i < 44; ++i) firstMs = std::max(firstMs, std::abs(static_cast<int>(c.samples[i])));
  EXPECT_LT(firstMs, 32767 / 4);
}

// The note lasts 0.5 + 0.3 = 0.8 s in a 0.6 s loop, so its last 0.2 s has to be mixed into the
// start. 437 Hz makes 262.2 cycles in 0.6 s, not a whole number, so a plain cut would not line up
// by luck.
TEST(SynthRender, LoopSeamIsContinuous) {
  // The tone is still sounding at the loop point: its tail must carry on at the start.
  Clip c = engine::synthesize(mustParse(json::parse(R"({"loop": true, "gain": 1, "seconds": 0.6,
        "layers": [{"freq": 437, "attack": 0.01, "length": 0.5, "release": 0.3}]})")),
                              1);
  int inside = maxStep(c);
  int seam = std::abs(c.samples.front() - c.samples.back());
  EXPECT_GT(std::abs(c.samples.front()), 1000);  // tail really wrapped, not faded out
  // The step from last sample to first may be a little larger than the steepest step inside the
  // clip, with 2 more for rounding.
  EXPECT_LE(seam, inside * 1.2 + 2);
}

// Makes a sine that starts at phase zero; amplitude 1 peaks at 32767. The 44100 is fixed in the
// formula and sampleRate is left at the Clip's default, so the two have to agree for measured
// frequencies to come out right.
Clip sineClip(double hz, double amplitude, int samples) {
  Clip c;
  c.samples.resize(samples);
  for (int i = 0; i < samples; ++i)
    c.samples[i] =
        static_cast<int16_t>(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * i / 44100.0)));
  c.seconds = samples / 44100.0f;
  return c;
}

TEST(ClipLevels, ReadsAToneAsALoudnessMeterDoes) {
  // A full-scale 997 Hz tone is -3.01 on a loudness meter; half its amplitude is 6 dB less.
  struct Case {
    double amplitude, peakDb, rmsDb, loudness;
  };
  // Halving the amplitude is 20 log10(0.5) = -6.02 dB, and the RMS of a sine lies 3.01 dB below
  // its peak, which gives -9.03.
  const Case cases[] = {{1.0, 0.0, -3.01, -3.01}, {0.5, -6.02, -9.03, -9.03}};
  for (const Case& c : cases) {
    engine::ClipLevels m = engine::measureClip(sineClip(997, c.amplitude, 44100));
    EXPECT_NEAR(m.peakDb, c.peakDb, 0.05) << c.amplitude;
    EXPECT_NEAR(m.rmsDb, c.rmsDb, 0.05) << c.amplitude;
    EXPECT_NEAR(m.loudness, c.loudness, 0.2) << c.amplitude;
    EXPECT_NEAR(m.centroidHz, 997, 40) << c.amplitude;
  }
  // Bass counts for less than on a plain RMS meter, and silence around a sound does not dilute it.
  EXPECT_LT(engine::measureClip(sineClip(40, 1, 44100)).loudness, -4.0);
  Clip burst = sineClip(997, 1, 44100);
  // Leaves 0.2 s of tone in a 1 s clip. Plain RMS drops by 10 log10(0.2), about 7 dB, to roughly
  // -10, while loudness has to stay near the value for the unbroken tone.
  std::fill(burst.samples.begin() + 8820, burst.samples.end(), int16_t{0});
  engine::ClipLevels short_ = engine::measureClip(burst);
  EXPECT_LT(short_.rmsDb, -9.0);
  EXPECT_NEAR(short_.loudness, -3.01, 1.0);
}

TEST(ClipLevels, SeamOfALoopIsWholeCyclesOrAJump) {
  // 441 Hz has a 100-sample period: 4400 samples end on a whole cycle, 4425 at the crest of one.
  engine::ClipLevels whole = engine::measureClip(sineClip(441, 0.5, 4400));
  // 44.25 cycles end near the crest and the clip starts again at zero, so the seam jumps by almost
  // the whole amplitude, some sixteen times the steepest step inside the tone.
  engine::ClipLevels cut = engine::measureClip(sineClip(441, 0.5, 4425));
  EXPECT_LE(whole.seamJump, whole.maxStep);
  EXPECT_LE(whole.seamSlopeJump, whole.maxSlopeChange * 1.1);
  // The tone is at half amplitude, so a reading near 0 shows that the seam level is relative to
  // the clip itself and not to full scale.
  EXPECT_NEAR(whole.seamLevelDb, 0, 0.5);
  EXPECT_GT(cut.seamJump, 3 * cut.maxStep);
}

// ---------------------------------------------------------------- the game's own recipes

class SoundContent : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share the rendered clips. A failed ASSERT returns
  // early and leaves the maps with only the files handled so far.
  static void SetUpTestSuite() {
    clips_.clear();
    recipes_.clear();
    ASSERT_TRUE(fs::is_directory(soundsDir())) << soundsDir() << " (set COOLFIX_CONTENT)";
    for (const auto& e : fs::directory_iterator(soundsDir())) {
      if (e.path().extension() != ".json") continue;
      std::ifstream f(e.path());
      // With exceptions turned off, bad JSON comes back as a discarded value, which lets the next
      // line name the file.
      json j = json::parse(f, nullptr, false);
      ASSERT_FALSE(j.is_discarded()) << e.path() << ": not valid JSON";
      std::string error;
      auto r = engine::parseRecipe(j, error);
      ASSERT_TRUE(r.has_value()) << e.path() << ": " << error;
      std::string name = e.path().stem().string();
      recipes_[name] = *r;
      // Both maps get the same key together, so a name found in one is present in the other. The
      // fixed seed makes noise the same on each run.
      clips_[name] = engine::synthesize(*r, 1);
    }
  }
  static inline std::map<std::string, SoundRecipe> recipes_;
  static inline std::map<std::string, Clip> clips_;
};

TEST_F(SoundContent, EverySoundTheScenesUseIsThereWithItsLength) {
  struct Want {
    const char* name;
    float minSeconds, maxSeconds;
  };
  const Want wants[] = {
      {"click", 0.02f, 0.2f},     {"task", 0.3f, 1.5f},       {"task1", 0.3f, 1.5f},
      {"task2", 0.3f, 1.5f},      {"task3", 0.3f, 1.5f},      {"task4", 0.3f, 1.5f},
      {"task5", 0.3f, 1.5f},      {"SpraySound", 0.7f, 0.9f}, {"ScrubSound", 0.7f, 0.9f},
      {"ClothSound", 0.5f, 0.7f}, {"ShortSound", 1.7f, 2.3f}, {"gas", 1.3f, 1.7f},
      {"cheer", 1.6f, 2.4f},      {"bgS", 16.0f, 24.0f},
  };
  for (const Want& w : wants) {
    // Checked before the lookup, because operator[] on a missing name would quietly insert an
    // empty clip into the shared map.
    ASSERT_TRUE(clips_.count(w.name)) << w.name << " missing";
    float s = clips_[w.name].seconds;
    EXPECT_GE(s, w.minSeconds) << w.name;
    EXPECT_LE(s, w.maxSeconds) << w.name;
  }
  EXPECT_TRUE(recipes_["bgS"].loop);
}

TEST_F(SoundContent, EveryRecipeRendersCleanly) {
  for (const auto& [name, clip] : clips_) {
    const SoundRecipe& r = recipes_[name];
    ASSERT_FALSE(clip.samples.empty()) << name;
    EXPECT_NEAR(clip.seconds, engine::recipeSeconds(r), 1.0 / clip.sampleRate) << name;
    EXPECT_LE(peakOf(clip), 32767) << name;
    EXPECT_GT(peakOf(clip), 1000) << name << " is silent";
    // Whatever the kind of clip, the first and last samples sit near silence.
    EXPECT_LT(std::abs(clip.samples.front()), 330) << name;
    // 330 is about 1 % of full scale, low enough for a start or stop not to be heard as a click.
    EXPECT_LT(std::abs(clip.samples.back()), 330) << name;
    if (r.loop) {
      EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), maxStep(clip)) << name;
    }
  }
}

TEST_F(SoundContent, MusicSitsBelowEveryEffect) {
  ASSERT_TRUE(clips_.count("bgS"));
  int music = peakOf(clips_["bgS"]);
  for (const auto& [name, clip] : clips_) {
    // Skips the music itself along with any other loop; without this bgS would be compared with
    // its own peak and fail.
    if (recipes_[name].loop) continue;
    EXPECT_LT(music, peakOf(clip)) << name;
  }
}

TEST_F(SoundContent, TaskChimesRiseStepByStep) {
  double previous = 0;
  for (const char* name : {"task1", "task2", "task3", "task4", "task5"}) {
    ASSERT_TRUE(clips_.count(name)) << name;
    double pitch = crossingRate(clips_[name], 0.15, 0.5);
    if (previous > 0) {
      // A semitone is a factor of about 1.06, so 1.04 leaves room for the rough pitch reading, and
      // 1.2 is just over three semitones. After 440 the next chime has to lie between about 458
      // and 528. The first chime has nothing to be compared with.
      EXPECT_GT(pitch, previous * 1.04) << name;  // at least a semitone up
      EXPECT_LT(pitch, previous * 1.2) << name;   // but no leap
    }
    previous = pitch;
  }
  const Clip& task = clips_["task"];
  EXPECT_GT(crossingRate(task, 0.5, 0.8), crossingRate(task, 0.03, 0.12) * 1.2);  // second note higher
}

TEST_F(SoundContent, EveryClipStaysUnderFullScaleAndInItsLoudnessBand) {
  // Effects sit together around one loudness; the music sits under them; nothing comes near clipping.
  constexpr double EFFECTS = -18, MUSIC = -23, BAND = 3, MAX_PEAK_DB = -1;
  for (const auto& [name, clip] : clips_) {
    engine::ClipLevels m = engine::measureClip(clip);
    // The loop flag alone decides which band applies: -26 to -20 for a loop, -21 to -15 for the
    // rest.
    bool music = recipes_[name].loop;
    double target = music ? MUSIC : EFFECTS;
    EXPECT_LE(m.peakDb, MAX_PEAK_DB) << name;
    EXPECT_NEAR(m.loudness, target, BAND) << name;
    if (music) {
      EXPECT_LE(m.seamJump, m.maxStep) << name << " clicks at the loop";
      EXPECT_LE(m.seamSlopeJump, m.maxSlopeChange) << name << " kinks at the loop";
      EXPECT_GT(m.seamLevelDb, -20) << name << " falls silent before the loop";
    }
  }
}

TEST_F(SoundContent, TapAndSnapAreTellApart) {
  // The tap is one bright click; the wire's snap is two clicks in a row, so the ear tells them apart.
  auto clicksIn = [](const Clip& c) {
    // A 5 ms window, 220 samples at 44100. A sample rate under 200 would make it 0 and the loop
    // below would not advance.
    const size_t window = c.sampleRate / 200;
    std::vector<int> env;
    for (size_t at = 0; at < c.samples.size(); at += window) {
      int peak = 0;
      for (size_t i = at; i < std::min(at + window, c.samples.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(c.samples[i])));
      env.push_back(peak);
    }
    // The threshold is half of this clip's own loudest window, so the count does not depend on
    // overall level. max_element needs at least one window, so the clip must not be empty.
    int loud = *std::max_element(env.begin(), env.end()) / 2, clicks = 0;
    // Counts rises over the threshold, not loud windows: peaks of 10, 8, 1, 9, 2 with a threshold
    // of 5 give two clicks, since the 8 belongs to the first.
    for (size_t i = 0; i < env.size(); ++i)
      if (env[i] >= loud && (i == 0 || env[i - 1] < loud)) ++clicks;
    return clicks;
  };
  ASSERT_TRUE(clips_.count("click") && clips_.count("plug"));
  EXPECT_EQ(clicksIn(clips_["click"]), 1);
  EXPECT_EQ(clicksIn(clips_["plug"]), 2);
  for (const char* name : {"click", "plug"}) {
    engine::ClipLevels m = engine::measureClip(clips_[name]);
    EXPECT_GT(m.centroidHz, 2000) << name << " is dull";
    EXPECT_LT(m.attackMs, 5) << name << " is soft-edged";
  }
}
