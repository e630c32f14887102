// render_sound: renders a sound recipe to a 16-bit WAV so it can be listened to or measured.
// Usage: render_sound <recipe.json> <out.wav> [seed]
//        render_sound --dir <content/sounds> <out-dir> [seed]   (every recipe in the folder)
//        render_sound --levels <content/sounds> [seed]           (a table of every clip's levels, no files)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/clip_levels.h"
#include "engine/synth.h"

namespace fs = std::filesystem;

namespace {

// Writes the least significant byte first, as WAV wants, whatever the host's own byte order:
// 0x01020304 goes out as 04 03 02 01.
void put32(std::ofstream& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::ofstream& o, uint16_t v) {
  o.put(static_cast<char>(v & 0xFF));
  o.put(static_cast<char>(v >> 8));
}

// Writes the whole header before any sample, which works because both sizes in it follow from the
// sample count. An existing file at the path is replaced.
bool writeWav(const fs::path& path, const engine::Clip& c) {
  std::ofstream o(path, std::ios::binary);
  if (!o) return false;
  // Two bytes for each 16-bit value; the channel count is not multiplied in, so `samples` has to
  // hold the values of all channels.
  auto bytes = static_cast<uint32_t>(c.samples.size() * 2);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte chunk header: 4 for "WAVE", 24 for the format chunk
  // and 8 for the data chunk's header make the 36.
  put32(o, 36 + bytes);
  o.write("WAVEfmt ", 8);
  put32(o, 16);
  // Format 1 is plain uncompressed PCM.
  put16(o, 1);
  put16(o, static_cast<uint16_t>(c.channels));
  put32(o, static_cast<uint32_t>(c.sampleRate));
  // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
  put32(o, static_cast<uint32_t>(c.sampleRate * c.channels * 2));
  put16(o, static_cast<uint16_t>(c.channels * 2));
  put16(o, 16);
  o.write("data", 4);
  put32(o, bytes);
  // The cast keeps the bit pattern, so -2 becomes 0xFFFE and is written as FE FF.
  for (int16_t s : c.samples) put16(o, static_cast<uint16_t>(s));
  return static_cast<bool>(o);
}

std::optional<engine::SoundRecipe> load(const fs::path& in) {
  std::ifstream f(in);
  // With exceptions off, bad input comes back as a discarded value. A file that can't be opened
  // reads as empty and ends in the same message.
  nlohmann::json j = nlohmann::json::parse(f, nullptr, false);
  if (j.is_discarded()) {
    std::cerr << in.string() << ": not valid JSON\n";
    return std::nullopt;
  }
  std::string error;
  auto recipe = engine::parseRecipe(j, error);
  if (!recipe) std::cerr << in.string() << ": " << error << "\n";
  return recipe;
}

// The level line is printed before the write, so it appears even when the WAV can't be written.
bool render(const fs::path& in, const fs::path& out, uint32_t seed) {
  auto recipe = load(in);
  if (!recipe) return false;
  engine::Clip clip = engine::synthesize(*recipe, seed);
  engine::ClipLevels m = engine::measureClip(clip);
  std::printf("%-14s %6.3f s  peak %6.1f dBFS  loudness %6.1f%s\n", in.stem().string().c_str(), m.seconds,
              m.peakDb, m.loudness, recipe->loop ? "  loop" : "");
  if (!writeWav(out, clip)) {
    std::cerr << out.string() << ": cannot write\n";
    return false;
  }
  return true;
}

std::vector<fs::path> recipesIn(const fs::path& dir) {
  std::vector<fs::path> paths;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json") paths.push_back(e.path());
  // Directory iteration has no set order; sorting keeps the output the same from run to run.
  std::sort(paths.begin(), paths.end());
  return paths;
}

// One markdown row per clip, so the table can go straight into the docs.
bool levels(const fs::path& dir, uint32_t seed) {
  std::printf(
      "| clip | peak dBFS | RMS dBFS | loudness LK | length s | centroid Hz | attack ms | seam jump |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---|\n");
  bool ok = true;
  for (const fs::path& p : recipesIn(dir)) {
    auto recipe = load(p);
    if (!recipe) {
      // A bad recipe loses its row but not the rest of the table; the exit code still reports it.
      ok = false;
      continue;
    }
    engine::ClipLevels m = engine::measureClip(engine::synthesize(*recipe, seed));
    // A clip that doesn't loop has no seam to measure and keeps the dash.
    char seam[160] = "-";
    if (recipe->loop)
      std::snprintf(seam, sizeof seam,
                    "%.5f (largest step inside %.5f), slope %.5f (inside %.5f), ends %+.1f dB", m.seamJump,
                    m.maxStep, m.seamSlopeJump, m.maxSlopeChange, m.seamLevelDb);
    std::printf("| %s | %.1f | %.1f | %.1f | %.3f | %.0f | %.0f | %s |\n", p.stem().string().c_str(),
                m.peakDb, m.rmsDb, m.loudness, m.seconds, m.centroidHz, m.attackMs, seam);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--levels")
    return levels(argv[2], argc > 3 ? static_cast<uint32_t>(std::stoul(argv[3])) : 1) ? 0 : 1;
  if (argc >= 4 && std::string(argv[1]) == "--dir") {
    uint32_t seed = argc > 4 ? static_cast<uint32_t>(std::stoul(argv[4])) : 1;
    // Opening an output file doesn't create its folder, so this has to come first.
    fs::create_directories(argv[3]);
    bool ok = true;
    // `render` stands left of `&&`, so an earlier failure doesn't skip the recipes after it.
    for (const fs::path& p : recipesIn(argv[2]))
      ok = render(p, fs::path(argv[3]) / (p.stem().string() + ".wav"), seed) && ok;
    return ok ? 0 : 1;
  }
  if (argc < 3) {
    std::cerr << "usage: render_sound <recipe.json> <out.wav> [seed]\n"
                 "       render_sound --dir <sounds-dir> <out-dir> [seed]\n"
                 "       render_sound --levels <sounds-dir> [seed]\n";
    // 2 marks wrong usage, apart from the 1 of a recipe that failed.
    return 2;
  }
  uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::stoul(argv[3])) : 1;
  return render(argv[1], argv[2], seed) ? 0 : 1;
}
