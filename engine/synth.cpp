/*
 * Turns a recipe into 16-bit mono samples. Track notes are flattened into layers beside the
 * recipe's own, then each layer is rendered by itself and added into one float buffer. Loops fold
 * what runs past the end back onto the start, one-shots are faded at both edges, and the mix is
 * then scaled to the recipe's gain. The length comes from the same helpers whether or not the clip
 * is rendered, so the two answers agree.
 */
#include "engine/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// SplitMix64: the state moves by a fixed odd step and the output is a scramble of it, so a zero
// seed works as well as another.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
  float uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
  float bipolar() { return uniform() * 2.0f - 1.0f; }
};

// Track notes become plain layers so one render path serves effects and music alike.
std::vector<SoundLayer> allLayers(const SoundRecipe& r, float* trackSeconds) {
  std::vector<SoundLayer> out = r.layers;
  float beatSec = 60.0f / r.tempo;
  float longest = 0.0f;
  for (const SoundTrack& t : r.tracks) {
    // Position in the track, in beats. The pitches of a chord share it and become one layer each;
    // a rest adds no layer but still moves it on. At tempo 120 a beat is 0.5 s, so a 2-beat note
    // at beat 3 with legato 0.9 starts at 1.5 s and is held for 0.9 s.
    float beat = 0.0f;
    for (int rep = 0; rep < t.repeat; ++rep) {
      for (const SoundNote& n : t.notes) {
        for (float f : n.freqs) {
          SoundLayer l;
          l.voice = t.voice;
          l.freq = f;
          l.start = beat * beatSec;
          l.length = n.beats * t.legato * beatSec;
          out.push_back(l);
        }
        beat += n.beats;
      }
    }
    longest = std::max(longest, beat * beatSec);
  }
  if (trackSeconds) *trackSeconds = longest;
  return out;
}

float gateOf(const SoundLayer& l) {
  return l.length >= 0 ? l.length : l.voice.attack + l.voice.decay;
}
float releaseOf(const SoundVoice& v) {
  return std::max(v.release, 0.001f);
}

float contentSeconds(const SoundRecipe& r, const std::vector<SoundLayer>& layers, float trackSeconds) {
  // A loop starts from the whole track length, so a closing rest keeps its time, and leaves
  // releases out because they wrap onto the start.
  float end = r.loop ? trackSeconds : 0.0f;
  for (const SoundLayer& l : layers) {
    float gateEnd = l.start + gateOf(l);
    end = std::max(end, r.loop ? gateEnd : gateEnd + releaseOf(l.voice));
  }
  return end;
}

// Attack, decay and sustain up to the gate, then a squared fall from whatever level the gate ended
// on. With attack 0.1 and gate 0.05 the release starts at 0.5, and halfway through it the level is
// 0.5 * 0.25 = 0.125.
float envelope(const SoundVoice& v, float t, float gate) {
  // A 1 ms floor on attack keeps every layer starting from silence, which the loop seam relies on.
  float a = std::max(v.attack, 0.001f);
  auto held = [&](float x) {
    if (x < a) return x / a;
    x -= a;
    if (x < v.decay) {
      float k = 1.0f - x / v.decay;
      return v.sustain + (1.0f - v.sustain) * k * k;
    }
    return v.sustain;
  };
  if (t < gate) return held(t);
  float k = 1.0f - (t - gate) / releaseOf(v);
  return k > 0 ? held(gate) * k * k : 0.0f;
}

// Removes most of the aliasing of the hard edges in square and saw waves.
float polyBlep(float t, float dt) {
  // Both arguments are in cycles, so only samples within one step of the wrap are bent. At t = 0
  // this gives -1, which puts a saw at 0, the middle of its jump.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float oscillator(Wave w, float phase, float dt) {
  switch (w) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Triangle:
      return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Saw:
      return 2.0f * phase - 1.0f - polyBlep(phase, dt);
    case Wave::Square: {
      float v = phase < 0.5f ? 1.0f : -1.0f;
      // The falling edge sits half a cycle on and gets its own correction, with the opposite sign.
      float half = phase + 0.5f;
      if (half >= 1.0f) half -= 1.0f;
      return v + polyBlep(phase, dt) - polyBlep(half, dt);
    }
    default:
      return 0.0f;
  }
}

// Second-order filter. set() leaves z1 and z2 alone, so the cutoff can be swept mid-sound without
// losing the filter's state.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

  void set(FilterType type, float cutoff, float q, int sampleRate) {
    float f = std::clamp(cutoff, 10.0f, 0.45f * static_cast<float>(sampleRate));
    double w = kTwoPi * f / sampleRate;
    double cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double n0, n1, n2;
    switch (type) {
      case FilterType::Lowpass:
        n0 = (1 - cw) / 2;
        n1 = 1 - cw;
        n2 = n0;
        break;
      case FilterType::Highpass:
        n0 = (1 + cw) / 2;
        n1 = -(1 + cw);
        n2 = n0;
        break;
      case FilterType::Bandpass:
        n0 = alpha;
        n1 = 0;
        n2 = -alpha;
        break;
      default:
        b0 = 1;
        b1 = b2 = a1 = a2 = 0;
        return;
    }
    double d0 = 1 + alpha;
    b0 = static_cast<float>(n0 / d0);
    b1 = static_cast<float>(n1 / d0);
    b2 = static_cast<float>(n2 / d0);
    a1 = static_cast<float>(-2 * cw / d0);
    a2 = static_cast<float>((1 - alpha) / d0);
  }

  float process(float x) {
    float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

void renderLayer(const SoundLayer& l, int sr, Rng rng, std::vector<float>& out) {
  const SoundVoice& v = l.voice;
  float gate = gateOf(l);
  auto first = static_cast<size_t>(std::lround(l.start * sr));
  auto count = static_cast<size_t>(std::ceil((gate + releaseOf(v)) * sr));
  if (first >= out.size()) return;
  count = std::min(count, out.size() - first);

  bool sweepPitch = l.freqEnd > 0 && gate > 0;
  bool sweepCutoff = v.filter.cutoffEnd > 0 && gate > 0;
  Biquad bq;
  bq.set(v.filter.type, v.filter.cutoff, v.filter.q, sr);
  std::vector<double> phases(1 + v.harmonics.size(), 0.0);
  float crackle = 0.0f;
  float crackleDecay = std::exp(-1.0f / (0.003f * sr));
  float popChance = v.density / sr;

  for (size_t i = 0; i < count; ++i) {
    float t = static_cast<float>(i) / sr;
    float progress = gate > 0 ? std::min(t / gate, 1.0f) : 1.0f;
    // Refreshed every 16 samples to save the trigonometry. The sweep is geometric: from 200 to 800
    // Hz it passes 400 Hz at mid-gate, then holds the end value through the release.
    if (sweepCutoff && i % 16 == 0)
      bq.set(v.filter.type, v.filter.cutoff * std::pow(v.filter.cutoffEnd / v.filter.cutoff, progress),
             v.filter.q, sr);

    float x = 0.0f;
    if (v.wave == Wave::Noise) {
      x = rng.bipolar();
    } else if (v.wave == Wave::Crackle) {
      if (rng.uniform() < popChance) {
        float amp = rng.uniform();
        crackle = std::max(crackle, 0.2f + 0.8f * amp * amp);
      }
      x = crackle * rng.bipolar();
      crackle *= crackleDecay;
    } else {
      float f = sweepPitch ? l.freq * std::pow(l.freqEnd / l.freq, progress) : l.freq;
      if (v.vibrato.depth > 0)
        f *= std::exp2(v.vibrato.depth * static_cast<float>(std::sin(kTwoPi * v.vibrato.rate * t)) / 12.0f);
      for (size_t p = 0; p < phases.size(); ++p) {
        float ratio = p == 0 ? 1.0f : v.harmonics[p - 1].ratio;
        float g = p == 0 ? 1.0f : v.harmonics[p - 1].gain;
        float dt = f * ratio / sr;
        if (dt >= 0.5f) continue;  // partials above Nyquist would only alias
        x += g * oscillator(v.wave, static_cast<float>(phases[p]), dt);
        phases[p] += dt;
        phases[p] -= std::floor(phases[p]);
      }
    }
    x = bq.process(x);
    // Swings between 1 - depth and 1, starting at the low end because the cosine is 1 at t = 0.
    float trem =
        1.0f - v.tremolo.depth * (0.5f + 0.5f * static_cast<float>(std::cos(kTwoPi * v.tremolo.rate * t)));
    out[first + i] += v.gain * envelope(v, t, gate) * trem * x;
  }
}

}  // namespace

float recipeSeconds(const SoundRecipe& r) {
  if (r.seconds > 0) return r.seconds;
  float trackSeconds = 0.0f;
  std::vector<SoundLayer> layers = allLayers(r, &trackSeconds);
  return contentSeconds(r, layers, trackSeconds);
}

Clip synthesize(const SoundRecipe& r, uint32_t seed) {
  Clip clip;
  clip.sampleRate = r.sampleRate;
  const int sr = r.sampleRate;
  float trackSeconds = 0.0f;
  std::vector<SoundLayer> layers = allLayers(r, &trackSeconds);
  float seconds = r.seconds > 0 ? r.seconds : contentSeconds(r, layers, trackSeconds);
  size_t n = std::max<size_t>(1, static_cast<size_t>(std::lround(seconds * sr)));

  // Loops render their tails past the end and fold them back onto the start.
  size_t bufferSize = n;
  if (r.loop)
    for (const SoundLayer& l : layers)
      bufferSize = std::max(
          bufferSize, static_cast<size_t>(std::ceil((l.start + gateOf(l) + releaseOf(l.voice)) * sr)) + 1);
  std::vector<float> mix(bufferSize, 0.0f);

  // Each layer gets its own generator, seeded in list order, so how many numbers one layer draws
  // does not alter the noise of the next.
  Rng seeder{seed * 0x100000001B3ull + 0x51ED27ull};
  for (const SoundLayer& l : layers) renderLayer(l, sr, Rng{seeder.next()}, mix);

  if (r.loop) {
    // The modulo lets a tail longer than the clip wrap round more than once.
    for (size_t i = n; i < mix.size(); ++i) mix[i % n] += mix[i];
    mix.resize(n);
  } else {
    // Capped at half the clip so the two ramps never overlap.
    size_t fade = std::min(static_cast<size_t>(r.fade * sr), n / 2);
    for (size_t i = 0; i < fade; ++i) {
      float g = static_cast<float>(i) / fade;
      mix[i] *= g;
      mix[n - 1 - i] *= g;
    }
  }

  float peak = 0.0f;
  for (float s : mix) peak = std::max(peak, std::fabs(s));
  // Scaling by the peak makes layer gains purely relative; a silent mix stays silent instead of
  // being divided by nearly zero.
  float scale = peak > 1e-9f ? r.gain / peak : 0.0f;
  clip.samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    long v = std::lround(mix[i] * scale * 32767.0f);
    clip.samples[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
  }
  clip.seconds = static_cast<float>(n) / sr;
  return clip;
}

}  // namespace engine
