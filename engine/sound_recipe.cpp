/*
 * Turns a JSON sound description into a SoundRecipe, or into one error line with the JSON path,
 * what was expected and what was found. parseRecipe drives a Parser from the root keys down
 * through layers and tracks, which both hand their shared keys to voice. Failure is a false return
 * that stops the && and || chains, so the first problem found is the one reported. An absent
 * optional key leaves the struct's default standing.
 */
#include "engine/sound_recipe.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/float_text.h"
#include "engine/synth.h"

namespace engine {
namespace {

using nlohmann::json;

// Caps a layer's start and length, the recipe's seconds and its whole length; the length error at
// the end of parseRecipe spells out 60, so the two must change together.
constexpr float kMaxSeconds = 60.0f;

// Writes the caller's error string on failure and otherwise leaves it alone; out parameters may be
// half filled when a method returns false.
class Parser {
 public:
  explicit Parser(std::string& error) : error_(error) {}

  // Returns false so that a check can fail and return in one statement. A null got reads as
  // "nothing", for a missing key; a gain of -1 in the first layer gives "/layers/0/gain: expected
  // a number from 0 to 10, got -1".
  bool fail(const std::string& path, const std::string& what, const json* got) {
    error_ = (path.empty() ? std::string("/") : path) + ": expected " + what + ", got " + describe(got);
    return false;
  }

  bool object(const json& v, const std::string& path) { return v.is_object() || fail(path, "an object", &v); }

  // Unknown keys are almost always typos, which would otherwise silently fall back to defaults.
  bool keys(const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool known = std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
      if (!known) {
        std::string list;
        for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        error_ = path + "/" + it.key() + ": expected one of the keys " + list + ", got an unknown key";
        return false;
      }
    }
    return true;
  }

  bool number(const json& obj, const std::string& path, const char* key, float lo, float hi, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string p = path + "/" + key;
    if (!it->is_number()) return fail(p, "a number", &*it);
    double v = it->get<double>();
    // Tested in double, before narrowing, and written as a negation so that NaN, which fails each
    // comparison, is refused too.
    if (!(v >= lo && v <= hi)) return fail(p, "a number from " + fmt(lo) + " to " + fmt(hi), &*it);
    out = static_cast<float>(v);
    return true;
  }

  bool integer(const json& obj, const std::string& path, const char* key, int lo, int hi, int& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string p = path + "/" + key;
    std::string what = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    // A number written as 2.0 is stored as a float and refused here, though its value is whole.
    // The range is checked before the cast to int could lose anything.
    if (!it->is_number_integer()) return fail(p, what, &*it);
    long long v = it->get<long long>();
    if (v < lo || v > hi) return fail(p, what, &*it);
    out = static_cast<int>(v);
    return true;
  }

  bool boolean(const json& obj, const std::string& path, const char* key, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return fail(path + "/" + key, "true or false", &*it);
    out = it->get<bool>();
    return true;
  }

  // Serves vibrato and tremolo, each with its own limits: rate up to 50 and depth up to 12 for the
  // one, 100 and 1 for the other.
  bool wobble(const json& obj, const std::string& path, const char* key, float maxRate, float maxDepth,
              Wobble& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string p = path + "/" + key;
    return object(*it, p) && keys(*it, p, {"rate", "depth"}) &&
           number(*it, p, "rate", 0, maxRate, out.rate) && number(*it, p, "depth", 0, maxDepth, out.depth);
  }

  bool filter(const json& obj, const std::string& path, SoundFilter& out) {
    auto it = obj.find("filter");
    if (it == obj.end()) return true;
    std::string p = path + "/filter";
    if (!object(*it, p) || !keys(*it, p, {"type", "cutoff", "cutoffEnd", "q"})) return false;
    auto type = it->find("type");
    const char* what = "one of lowpass, highpass, bandpass";
    if (type == it->end()) return fail(p + "/type", what, nullptr);
    if (!type->is_string()) return fail(p + "/type", what, &*type);
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "lowpass")
      out.type = FilterType::Lowpass;
    else if (t == "highpass")
      out.type = FilterType::Highpass;
    else if (t == "bandpass")
      out.type = FilterType::Bandpass;
    else
      return fail(p + "/type", what, &*type);
    return number(*it, p, "cutoff", 10, 20000, out.cutoff) &&
           number(*it, p, "cutoffEnd", 0, 20000, out.cutoffEnd) && number(*it, p, "q", 0.1f, 30, out.q);
  }

  bool harmonics(const json& obj, const std::string& path, std::vector<Partial>& out) {
    auto it = obj.find("harmonics");
    if (it == obj.end()) return true;
    std::string p = path + "/harmonics";
    if (!it->is_array()) return fail(p, "an array of [ratio, gain]", &*it);
    for (size_t i = 0; i < it->size(); ++i) {
      const json& h = (*it)[i];
      std::string hp = p + "/" + std::to_string(i);
      const char* what = "[ratio, gain] with ratio from 0.01 to 32 and gain from 0 to 10";
      // The order matters: h[0] and h[1] may be read only once the array is known to hold two
      // elements, as the const operator[] does not check the index.
      if (!h.is_array() || h.size() != 2 || !h[0].is_number() || !h[1].is_number()) return fail(hp, what, &h);
      Partial part{h[0].get<float>(), h[1].get<float>()};
      if (!(part.ratio >= 0.01f && part.ratio <= 32 && part.gain >= 0 && part.gain <= 10))
        return fail(hp, what, &h);
      out.push_back(part);
    }
    return true;
  }

  // Reads the keys a layer and a track have in common, from the same object rather than a nested
  // one. The callers check the key names, so a new voice key has to be added to both of their
  // lists.
  bool voice(const json& obj, const std::string& path, SoundVoice& v) {
    if (auto it = obj.find("wave"); it != obj.end()) {
      const char* what = "one of sine, triangle, square, saw, noise, crackle";
      if (!it->is_string()) return fail(path + "/wave", what, &*it);
      const std::string& w = it->get_ref<const std::string&>();
      if (w == "sine")
        v.wave = Wave::Sine;
      else if (w == "triangle")
        v.wave = Wave::Triangle;
      else if (w == "square")
        v.wave = Wave::Square;
      else if (w == "saw")
        v.wave = Wave::Saw;
      else if (w == "noise")
        v.wave = Wave::Noise;
      else if (w == "crackle")
        v.wave = Wave::Crackle;
      else
        return fail(path + "/wave", what, &*it);
    }
    return number(obj, path, "gain", 0, 10, v.gain) && number(obj, path, "attack", 0, 10, v.attack) &&
           number(obj, path, "decay", 0, 30, v.decay) && number(obj, path, "sustain", 0, 1, v.sustain) &&
           number(obj, path, "release", 0, 30, v.release) &&
           number(obj, path, "density", 0, 5000, v.density) && filter(obj, path, v.filter) &&
           wobble(obj, path, "vibrato", 50, 12, v.vibrato) &&
           wobble(obj, path, "tremolo", 100, 1, v.tremolo) && harmonics(obj, path, v.harmonics);
  }

  bool layer(const json& obj, const std::string& path, SoundLayer& l) {
    if (!object(obj, path) ||
        !keys(obj, path,
              {"wave", "gain", "attack", "decay", "sustain", "release", "density", "filter", "vibrato",
               "tremolo", "harmonics", "freq", "note", "freqEnd", "start", "length"}) ||
        !voice(obj, path, l.voice) || !number(obj, path, "freq", 1, 20000, l.freq) ||
        !number(obj, path, "freqEnd", 0, 20000, l.freqEnd) ||
        !number(obj, path, "start", 0, kMaxSeconds, l.start) ||
        !number(obj, path, "length", 0, kMaxSeconds, l.length))
      return false;
    bool hasFreq = obj.contains("freq");
    if (auto it = obj.find("note"); it != obj.end()) {
      std::optional<float> f = it->is_string() ? noteFrequency(it->get<std::string>()) : std::nullopt;
      if (!f) return fail(path + "/note", "a pitch like \"A4\", \"C#5\" or \"Bb3\"", &*it);
      if (hasFreq) return fail(path + "/note", "either \"freq\" or \"note\", not both", &*it);
      l.freq = *f;
      hasFreq = true;
    }
    // Uses the wave voice() has settled by now, be it from the file or the default. Noise and
    // crackle may go without a pitch.
    bool pitched = l.voice.wave != Wave::Noise && l.voice.wave != Wave::Crackle;
    if (pitched && !hasFreq)
      return fail(path + "/freq", "a number (or a \"note\") for a pitched wave", nullptr);
    return true;
  }

  // Splits at the last colon into pitches and beats: "C4+E4+G4:2" gives three frequencies and 2
  // beats. The transposition is worked into the frequencies stored here, so it must not be applied
  // to them again.
  bool note(const json& v, const std::string& path, float transpose, SoundNote& out) {
    const char* what = "a note like \"C5:1\", \"C4+E4+G4:2\" or \"-:1\"";
    if (!v.is_string()) return fail(path, what, &v);
    const std::string& s = v.get_ref<const std::string&>();
    size_t colon = s.rfind(':');
    if (colon == std::string::npos || colon == 0) return fail(path, what, &v);
    if (!engine::parseFloat(std::string_view(s).substr(colon + 1), out.beats) ||
        !(out.beats > 0 && out.beats <= 64))
      return fail(path, what, &v);
    std::string pitches = s.substr(0, colon);
    // A rest: it keeps its beats and leaves freqs empty.
    if (pitches == "-") return true;
    size_t at = 0;
    // The <= passes an empty last pitch on to noteFrequency, which refuses it: in "C4+" the second
    // turn starts at 3, the string's size, and fails.
    while (at <= pitches.size()) {
      size_t plus = pitches.find('+', at);
      if (plus == std::string::npos) plus = pitches.size();
      std::optional<float> f = noteFrequency(pitches.substr(at, plus - at));
      if (!f) return fail(path, what, &v);
      // Twelve semitones double the frequency: A4 with a transpose of 12 becomes 880, with -12 it
      // becomes 220.
      out.freqs.push_back(*f * std::exp2(transpose / 12.0f));
      at = plus + 1;
    }
    return true;
  }

  bool track(const json& obj, const std::string& path, SoundTrack& t) {
    if (!object(obj, path) ||
        !keys(obj, path,
              {"wave", "gain", "attack", "decay", "sustain", "release", "density", "filter", "vibrato",
               "tremolo", "harmonics", "notes", "legato", "repeat", "transpose"}) ||
        !voice(obj, path, t.voice) || !number(obj, path, "legato", 0.05f, 1, t.legato) ||
        !integer(obj, path, "repeat", 1, 64, t.repeat) ||
        !number(obj, path, "transpose", -48, 48, t.transpose))
      return false;
    auto it = obj.find("notes");
    const json* got = it == obj.end() ? nullptr : &*it;
    if (!got || !got->is_array() || got->empty())
      return fail(path + "/notes", "a non-empty array of notes", got);
    for (size_t i = 0; i < got->size(); ++i) {
      SoundNote n;
      if (!note((*got)[i], path + "/notes/" + std::to_string(i), t.transpose, n)) return false;
      t.notes.push_back(std::move(n));
    }
    return true;
  }

  // The argument each is the member that parses one element, layer or track. Every element starts
  // from a fresh T, so no setting carries over from the one before.
  template <class T, class F>
  bool list(const json& root, const char* key, std::vector<T>& out, F each) {
    auto it = root.find(key);
    if (it == root.end()) return true;
    std::string p = std::string("/") + key;
    if (!it->is_array()) return fail(p, "an array", &*it);
    for (size_t i = 0; i < it->size(); ++i) {
      T item;
      if (!(this->*each)((*it)[i], p + "/" + std::to_string(i), item)) return false;
      out.push_back(std::move(item));
    }
    return true;
  }

 private:
  // Trims the six decimals of std::to_string for messages: 10.000000 becomes "10." and then "10".
  // The point keeps the zero of 10 itself from being trimmed, so it has to go last.
  static std::string fmt(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
  }

  static std::string describe(const json* v) {
    if (!v) return "nothing";
    if (v->is_object()) return "an object";
    if (v->is_array()) return "an array";
    std::string s = v->dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
  }

  std::string& error_;
};

}  // namespace

// Takes a letter A to G, an optional # or b, and an octave from 0 to 9. "C#5" gives semi 1 and
// midi 73, four semitones above A4, so about 554.4; "Cb4" gives semi -1 and midi 59, the same as
// B3.
std::optional<float> noteFrequency(const std::string& name) {
  static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2) return std::nullopt;
  char letter = name[0];
  if (letter < 'A' || letter > 'G') return std::nullopt;
  int semi = kSemis[letter - 'A'];
  size_t at = 1;
  if (name[at] == '#')
    semi += 1, ++at;
  else if (name[at] == 'b')
    semi -= 1, ++at;
  int octave = 0;
  auto [ptr, ec] = std::from_chars(name.data() + at, name.data() + name.size(), octave);
  // The first test catches a name that ends at its accidental, such as "C#"; the ptr test catches
  // leftovers, as in "A4x".
  if (at == name.size() || ec != std::errc() || ptr != name.data() + name.size() || octave < 0 || octave > 9)
    return std::nullopt;
  int midi = 12 * (octave + 1) + semi;
  return 440.0f * std::exp2((midi - 69) / 12.0f);
}

std::optional<SoundRecipe> parseRecipe(const nlohmann::json& j, std::string& error) {
  Parser p(error);
  SoundRecipe r;
  if (!p.object(j, "") ||
      !p.keys(j, "", {"gain", "loop", "seconds", "fade", "sampleRate", "tempo", "layers", "tracks"}) ||
      !p.number(j, "", "gain", 0, 1, r.gain) || !p.boolean(j, "", "loop", r.loop) ||
      !p.number(j, "", "seconds", 0, kMaxSeconds, r.seconds) || !p.number(j, "", "fade", 0, 1, r.fade) ||
      !p.integer(j, "", "sampleRate", 8000, 96000, r.sampleRate) ||
      !p.number(j, "", "tempo", 20, 400, r.tempo) || !p.list(j, "layers", r.layers, &Parser::layer) ||
      !p.list(j, "tracks", r.tracks, &Parser::track))
    return std::nullopt;
  // An empty object passes the key checks above, as each root key is optional, so a recipe without
  // layers or tracks is caught here.
  if (r.layers.empty() && r.tracks.empty()) {
    p.fail("/layers", "at least one layer or track", j.contains("layers") ? &j["layers"] : nullptr);
    return std::nullopt;
  }
  float len = recipeSeconds(r);
  // Limits on single fields do not bound the length recipeSeconds works out, hence a check on the
  // result; the negation refuses NaN too.
  if (!(len > 0.0f && len <= kMaxSeconds)) {
    json got = len;
    p.fail("/seconds", "sound lasting more than 0 and at most 60 seconds", &got);
    return std::nullopt;
  }
  return r;
}

}  // namespace engine
