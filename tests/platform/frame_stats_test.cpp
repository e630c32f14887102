// --stats figures: a line per scene visit, in a form the floor's comparison reads.
#include "platform/frame_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

std::string printed(const platform::FrameStats& s) {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  s.print(f);
  std::fclose(f);
  std::string text(buf, len);
  std::free(buf);
  return text;
}

TEST(FrameStatsTest, EachVisitOfAScenesGetsItsOwnLineWithItsFrames) {
  platform::FrameStats s;
  s.frameBegins();
  // Menu twice, a scene, then the menu again: three visits.
  for (auto [index, name] :
       {std::pair{14, "MainMenu"}, {14, "MainMenu"}, {1, "Selection"}, {14, "MainMenu"}}) {
    volatile double spin = 0;
    for (int i = 0; i < 20000; ++i) spin = spin + i;
    s.frameEnds(index, name);
  }
  ASSERT_EQ(s.visits().size(), 3u);
  EXPECT_EQ(s.visits()[0].cpuMs.size(), 2u);
  EXPECT_EQ(s.visits()[1].name, "Selection");
  EXPECT_EQ(s.visits()[2].cpuMs.size(), 1u);
  for (const auto& v : s.visits()) {
    EXPECT_GT(v.peakBytes, 0u);
    for (float ms : v.cpuMs) EXPECT_GT(ms, 0.0f);
  }
  const std::string text = printed(s);
  const std::regex line(
      R"(stats: (\w+): (\d+) frames, peak [0-9.]+ MiB, ([0-9.]+) ms CPU a frame \(median\), max ([0-9.]+), wall max [0-9.]+\n)");
  auto it = std::sregex_iterator(text.begin(), text.end(), line);
  std::vector<std::string> names;
  for (; it != std::sregex_iterator(); ++it) {
    names.push_back((*it)[1]);
    EXPECT_LE(std::stod((*it)[3]), std::stod((*it)[4]));  // the median is never over the max
  }
  EXPECT_EQ(names, (std::vector<std::string>{"MainMenu", "Selection", "MainMenu"})) << text;
}

TEST(FrameStatsTest, AFrameWithNoStartCountsNoCpuButStillItsScene) {
  platform::FrameStats s;
  s.frameEnds(0, "Splash");  // the first frame out, before any start was stamped
  s.frameEnds(0, "Splash");
  ASSERT_EQ(s.visits().size(), 1u);
  EXPECT_EQ(s.visits()[0].cpuMs.size(), 1u);
}

}  // namespace
