// render_sound: renders a sound recipe to a 16-bit WAV so it can be listened to or measured.
// Usage: render_sound <recipe.json> <out.wav> [seed]
//        render_sound --dir <content/sounds> <out-dir> [seed]   (every recipe in the folder)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/synth.h"

namespace fs = std::filesystem;

namespace {

// Shifting the bytes out, lowest first, gives the little-endian order WAV needs whatever the
// host's byte order.
void put32(std::ofstream& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::ofstream& o, uint16_t v) {
  o.put(static_cast<char>(v & 0xFF));
  o.put(static_cast<char>(v >> 8));
}

bool writeWav(const fs::path& path, const engine::Clip& c) {
  std::ofstream o(path, std::ios::binary);
  if (!o) return false;
  auto bytes = static_cast<uint32_t>(c.samples.size() * 2);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36. With 1000 samples, bytes is 2000 and this field holds 2036.
  put32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  put32(o, 16);
  // Format 1 is uncompressed PCM, which matches the 16-byte fmt body announced just above.
  put16(o, 1);
  put16(o, static_cast<uint16_t>(c.channels));
  put32(o, static_cast<uint32_t>(c.sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  put32(o, static_cast<uint32_t>(c.sampleRate * c.channels * 2));
  put16(o, static_cast<uint16_t>(c.channels * 2));
  put16(o, 16);
  o.write("data", 4);
  put32(o, bytes);
  for (int16_t s : c.samples) put16(o, static_cast<uint16_t>(s));
  return static_cast<bool>(o);
}

bool render(const fs::path& in, const fs::path& out, uint32_t seed) {
  std::ifstream f(in);
  // With exceptions turned off, bad input yields a discarded value. A file that can't be opened
  // ends up there too, since an empty stream is not valid JSON.
  nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
  if (j.is_discarded()) {
    std::cerr << in.string() << ": not valid JSON\n";
    return false;
  }
  std::string error;
  auto recipe = engine::parseRecipe(j, error);
  if (!recipe) {
    std::cerr << in.string() << ": " << error << "\n";
    return false;
  }
  engine::Clip clip = engine::synthesize(*recipe, seed);
  double peak = 0, sum = 0;
  for (int16_t s : clip.samples) {
    // Full scale is 32768, so -32768 maps to exactly -1 and 32767 to just under 1.
    double v = s / 32768.0;
    peak = std::max(peak, std::fabs(v));
    sum += v * v;
  }
  // An empty clip would otherwise divide zero by zero and print NaN.
  double rms = clip.samples.empty() ? 0 : std::sqrt(sum / clip.samples.size());
  std::printf("%-14s %6.3f s  peak %5.3f  rms %5.3f%s\n", in.stem().string().c_str(), clip.seconds, peak, rms,
              recipe->loop ? "  loop" : "");
  if (!writeWav(out, clip)) {
    std::cerr << out.string() << ": cannot write\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::string(argv[1]) == "--dir") {
    uint32_t seed = argc > 4 ? static_cast<uint32_t>(std::stoul(argv[4])) : 1;
    fs::create_directories(argv[3]);
    // render() stands left of && below, so one failed recipe doesn't stop the rest but still makes
    // the exit code 1.
    bool ok = true;
    for (const auto& e : fs::directory_iterator(argv[2]))
      if (e.path().extension() == ".json")
        ok = render(e.path(), fs::path(argv[3]) / (e.path().stem().string() + ".wav"), seed) && ok;
    return ok ? 0 : 1;
  }
  if (argc < 3) {
    std::cerr << "usage: render_sound <recipe.json> <out.wav> [seed]\n"
                 "       render_sound --dir <sounds-dir> <out-dir> [seed]\n";
    return 2;
  }
  uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::stoul(argv[3])) : 1;
  return render(argv[1], argv[2], seed) ? 0 : 1;
}
