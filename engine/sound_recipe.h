// A sound recipe: the small JSON that every sound of the game is synthesised from.
#pragma once

// Recipe format (every key optional unless noted; times in seconds, frequencies in Hz):
//   gain        peak level of the finished clip, 0..1, default 0.6; layer and track gains are relative
//   loop        true: tails running past the end wrap onto the start, so the clip loops seamlessly
//   seconds     clip length; 0 = from the sounds (loops: last gate or beat, one-shots: last release)
//   fade        edge fade of one-shots against clicks, default 0.005
//   sampleRate  default 44100
//   tempo       beats per minute for tracks, default 120
//   layers      [{voice keys, "freq": Hz or "note": "A4", "freqEnd", "start", "length"}]
//               (freqEnd sweeps the pitch over the gate; length is the gate, default attack + decay)
//   tracks      [{voice keys, "notes": ["C5:1", "C4+E4+G4:2", "-:1"], "legato", "repeat", "transpose"}]
//               (a note is pitch[+pitch...]:beats, "-" rests; legato is the held share of a note)
// Voice keys: wave (sine|triangle|square|saw|noise|crackle), gain, attack, decay, sustain, release,
//   filter {type: lowpass|highpass|bandpass, cutoff, cutoffEnd, q}, vibrato {rate, depth in semitones},
//   tremolo {rate, depth 0..1}, harmonics [[ratio, gain], ...], density (crackle pops per second).

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class Wave { Sine, Triangle, Square, Saw, Noise, Crackle };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct SoundFilter {
  FilterType type = FilterType::None;
  float cutoff = 1000.0f;
  float cutoffEnd = 0.0f;  // 0 = no sweep
  float q = 0.707f;
};

struct Wobble {
  float rate = 0.0f;
  float depth = 0.0f;
};

struct Partial {
  float ratio = 1.0f;
  float gain = 0.0f;
};

struct SoundVoice {
  Wave wave = Wave::Sine;
  float gain = 1.0f;
  float attack = 0.005f;
  float decay = 0.0f;
  float sustain = 1.0f;
  float release = 0.05f;
  SoundFilter filter;
  Wobble vibrato;  // depth in semitones
  Wobble tremolo;  // depth 0..1
  std::vector<Partial> harmonics;
  float density = 30.0f;  // crackle pops per second
};

struct SoundLayer {
  SoundVoice voice;
  float freq = 440.0f;
  float freqEnd = 0.0f;  // 0 = no sweep; sweeps over the gate length
  float start = 0.0f;
  float length = -1.0f;  // gate length; < 0 = attack + decay
};

struct SoundNote {
  std::vector<float> freqs;  // empty = rest
  float beats = 1.0f;
};

struct SoundTrack {
  SoundVoice voice;
  std::vector<SoundNote> notes;
  float legato = 0.9f;  // share of each note's beats the key is held
  int repeat = 1;
  float transpose = 0.0f;  // semitones
};

struct SoundRecipe {
  float gain = 0.6f;
  bool loop = false;
  float seconds = 0.0f;
  float fade = 0.005f;
  int sampleRate = 44100;
  float tempo = 120.0f;
  std::vector<SoundLayer> layers;
  std::vector<SoundTrack> tracks;
};

// On bad input returns std::nullopt and sets error to "<json path>: expected ...".
std::optional<SoundRecipe> parseRecipe(const nlohmann::json& j, std::string& error);

// Frequency of a pitch name like "A4", "C#5" or "Bb3"; nullopt if it is not one.
std::optional<float> noteFrequency(const std::string& name);

}  // namespace engine
