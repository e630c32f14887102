// FunnelReport: the analytics of one or more data dirs read back and drawn as one self-contained SVG: how far
// each session got through the game's scenes, and the ad steps of each format and tier. Events are counted by
// the game's text, whether kept on the device or as a collector stored them under their upload names.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace analytics {

struct FunnelReport {
  struct Step {
    std::string label;
    std::vector<std::string> scenes;  // the scene names that count as reaching it
    int reached = 0;                  // sessions that entered one of them
    int stopped = 0;                  // sessions for which it was the furthest step
  };
  struct AdSteps {
    int64_t requests = 0, loads = 0, shows = 0, failures = 0;
  };
  // A text the collector would refuse, and the name it goes up under instead (upload_names.h).
  struct RenamedEvent {
    std::string text, name;
    int64_t count = 0;
  };
  static constexpr std::array<const char*, 5> FORMATS = {"iAd", "AB", "MB", "rAd", "riAd"};
  static constexpr std::array<const char*, 3> TIERS = {"H", "M", "L"};

  int databases = 0;
  int collectorFiles = 0;
  int sessions = 0;
  int64_t events = 0, waiting = 0, dropped = 0, refusedByCollector = 0;
  std::vector<Step> steps;
  std::array<std::array<AdSteps, TIERS.size()>, FORMATS.size()> ads{};
  std::vector<RenamedEvent> renamed;

  // Reads `dataDir`/coolfix.db and the coolfix.db of each folder inside it (the bot's rounds), never
  // writing to them, and beside each a collector's store of what it received, COLLECTED (JSON lines, as
  // `tools/collector.py --out` writes). False with `error` set when there is none or one cannot be read.
  bool read(const std::filesystem::path& dataDir, std::string& error);
  std::string svg() const;

  static constexpr const char* COLLECTED = "collected.jsonl";
  static constexpr std::size_t MAX_COLLECTED_BYTES = std::size_t{256} << 20;
  // The renamed texts the SVG lists one by one, the most frequent first; the rest are one count.
  static constexpr std::size_t MAX_RENAMED_SHOWN = 50;
};

// `coolfix --report DIR`: writes DIR/funnel.svg from the data dir; the program's exit code.
int writeFunnelReport(const std::filesystem::path& dataDir, const std::filesystem::path& outDir);

}  // namespace analytics
