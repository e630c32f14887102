/*
 * Checks the report that reads device databases and collector files under a folder, counts how far
 * sessions got, which ad steps occurred and which event texts were renamed, and draws the result
 * as an SVG. The fixture writes two device databases with 3 sessions and 23 events between them.
 * Tests that add a device or a collector folder therefore count on top of those, and tests of the
 * written file go through writeFunnelReport, which returns 0 on success and 3 on the failures
 * tried here.
 */
#include "analytics/report/funnel_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "analytics/event_name_rules.h"
#include "analytics/event_queue.h"
#include "analytics/upload_names.h"
#include "analytics/upload_protocol.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using analytics::EventQueue;
using analytics::FunnelReport;

// One device's database with the sessions given as the scenes they entered, and some events.
void writeDevice(const fs::path& dir,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& sessions,
                 const std::vector<std::pair<std::string, int>>& events) {
  engine::PersistentStore store(dir / "coolfix.db", {});
  EventQueue q(store);
  for (const auto& [session, scenes] : sessions)
    for (const auto& s : scenes) q.sceneVisited(session, 0, 0, s);
  // Every event is stored under the first session, so the list of sessions must not be empty.
  for (const auto& [name, n] : events)
    for (int i = 0; i < n; ++i) q.push(name, 0, sessions.front().first);
  // The flush makes the rows durable before the store closes. A failed assertion here returns from
  // this helper alone, and the calling test goes on.
  ASSERT_TRUE(store.flush());
}

class FunnelReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "round-a");
    fs::create_directories(dir_ / "round-b");
    // s1 gets as far as emptying and s2 stops at the main menu. Loading is no step of the funnel,
    // so its repeats must not count.
    writeDevice(
        dir_ / "round-a",
        {{"s1",
          {"Splash", "MainMenu", "Loading", "Selection", "Loading", "PowerCheck", "Loading", "Emptying2"}},
         {"s2", {"Splash", "MainMenu"}}},
        {{"Admob_iAd_LoadRequest_H_Ecpm", 3},
         {"Admob_iAd_Loaded_H_Ecpm", 2},
         {"Admob_iAd_Displayed_H_Ecpm", 1},
         {"Admob_iAd_NoInventery_H_Ecpm", 1},
         {"Admob_AB_NoInventory_M_Ecpm", 2},
         {"Admob_rAd_ShowCall_L_Ecpm", 4},
         {"Level_Start_MainMEnu", 2}});
    // s3 reaches the final scene and then returns to the selection, which must neither count the
    // selection twice nor move the place where the session stopped. The odd name carries markup
    // characters, a byte that is not UTF-8 and a newline for the SVG test.
    writeDevice(
        dir_ / "round-b",
        {{"s3",
          {"Splash", "MainMenu", "Selection", "PowerCheck", "Emptying1", "ExteriorCleaning",
           "InteriorCleaning1", "Repair", "Decoration", "Final", "Loading", "Selection"}}},
        {{"Interstitial ad was clicked.", 1}, {"odd <&\"name\xff\n", 2}, {"Admob_MB_Loaded_L_Ecpm", 5}});
  }
  testing_support::TempDir dir_{"coolfix-report"};
};

TEST_F(FunnelReportTest, CountsHowFarEachSessionGotAndTheAdStepsOfEachFormatAndTier) {
  FunnelReport r;
  std::string error;
  ASSERT_TRUE(r.read(dir_.path(), error)) << error;
  EXPECT_EQ(r.databases, 2);
  EXPECT_EQ(r.sessions, 3);
  EXPECT_EQ(r.events, 23);
  // No uploader ran on these databases, so all the events still wait.
  EXPECT_EQ(r.waiting, 23);
  struct Expect {
    const char* step;
    int reached, stopped;
  };
  // Reached less stopped gives the next step's reached: 3 - 1 = 2 after the main menu, 2 - 1 = 1
  // after emptying. The stopped column adds up to the 3 sessions.
  const std::vector<Expect> expected = {
      {"Splash", 3, 0},     {"Main menu", 3, 1},         {"Fridge selection", 2, 0},  {"Power check", 2, 0},
      {"Emptying", 2, 1},   {"Exterior cleaning", 1, 0}, {"Interior cleaning", 1, 0}, {"Repair", 1, 0},
      {"Decoration", 1, 0}, {"Final scene", 1, 1},
  };
  ASSERT_EQ(r.steps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].step);
    EXPECT_EQ(r.steps[i].label, expected[i].step);
    EXPECT_EQ(r.steps[i].reached, expected[i].reached);
    EXPECT_EQ(r.steps[i].stopped, expected[i].stopped);
  }
  // The first index is the ad format, with iAd at 0, AB at 1, MB at 2 and rAd at 3; the second is
  // the tier, with H at 0, M at 1 and L at 2.
  const auto& iadHigh = r.ads[0][0];
  EXPECT_EQ(iadHigh.requests, 3);
  EXPECT_EQ(iadHigh.loads, 2);
  EXPECT_EQ(iadHigh.shows, 1);
  EXPECT_EQ(iadHigh.failures, 1);
  EXPECT_EQ(r.ads[1][1].failures, 2) << "the banners spell their failure NoInventory";
  EXPECT_EQ(r.ads[2][2].loads, 5);
  const auto& rewardedLow = r.ads[3][2];
  EXPECT_EQ(rewardedLow.requests + rewardedLow.loads + rewardedLow.shows + rewardedLow.failures, 0)
      << "a show call is not a show";
  // Texts that the collector takes unchanged have no entry here, which leaves two. The text
  // counted once stands before the one counted twice, so this list is not in order of frequency.
  ASSERT_EQ(r.renamed.size(), 2u);
  EXPECT_EQ(r.renamed[0].text, "Interstitial ad was clicked.");
  EXPECT_EQ(r.renamed[0].name, "interstitial_ad_clicked");
  EXPECT_EQ(r.renamed[1].count, 2);
}

// What a collector stored: the old uploads under the game's text, the new under their upload names.
TEST_F(FunnelReportTest, CountsAnEventAlikeWhetherKeptByItsTextOrUploadedUnderItsName) {
  // For one text: how many events the device still holds, how many were uploaded under the raw
  // text, and how many under the upload name.
  struct Case {
    std::string text;
    int onDevice, uploadedOld, uploadedNew;
  };
  const std::vector<Case> cases = {
      {"VYR >> _Decoration_1", 1, 2, 3},
      {"Interstitial ad paid 2400 USD.", 0, 1, 2},
      {"Interstitial ad failed to load an ad with error : Code: 3, Message: No fill", 0, 0, 2},
      {"Rewarded ad was clicked.", 0, 1, 1},
      {"Admob_iAd_Loaded_H_Ecpm", 0, 0, 4},
  };
  fs::create_directories(dir_ / "collector");
  analytics::Batch sent{"b1", 0, {}};
  std::string stored;
  int64_t id = 0;
  // Ids run on across both kinds of upload, so id ends as the number of uploaded events: 5 + 3 + 2
  // + 2 + 4 = 16.
  for (const auto& c : cases) {
    for (int i = 0; i < c.uploadedOld; ++i)
      stored +=
          nlohmann::json{{"id", ++id}, {"name", c.text}, {"time", 1.0}, {"session", "s9"}}.dump() + "\n";
    for (int i = 0; i < c.uploadedNew; ++i) sent.events.push_back({++id, c.text, 1.0, "s9"});
  }
  // The file ends in a record cut off in the middle, as a collector stopped while writing would
  // leave it.
  stored += analytics::batchBody(sent) + "{\"id\": 99, \"na";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // report reads it.
  std::ofstream(dir_ / "collector" / FunnelReport::COLLECTED, std::ios::binary) << stored;
  std::vector<std::pair<std::string, int>> kept;
  for (const auto& c : cases)
    if (c.onDevice) kept.emplace_back(c.text, c.onDevice);
  writeDevice(dir_ / "collector", {{"s9", {"Splash"}}}, kept);

  FunnelReport r;
  std::string error;
  ASSERT_TRUE(r.read(dir_.path(), error)) << error;
  EXPECT_EQ(r.collectorFiles, 1);
  // The fixture's 23, the 16 uploads and the one event kept on the device make 40; the cut record
  // adds nothing.
  EXPECT_EQ(r.events, 23 + id + 1);
  EXPECT_EQ(r.ads[0][0].loads, 2 + 4);
  for (const auto& c : cases) {
    // A text the collector takes as it is was not renamed, so it has no row to look for.
    if (!analytics::collectorRefuses(c.text).empty()) {
      SCOPED_TRACE(c.text);
      const auto row =
          std::find_if(r.renamed.begin(), r.renamed.end(), [&](const auto& x) { return x.text == c.text; });
      ASSERT_NE(row, r.renamed.end());
      // The Decoration text, for example, adds up to 1 + 2 + 3 = 6, the count the SVG is searched
      // for below.
      EXPECT_EQ(row->count, c.onDevice + c.uploadedOld + c.uploadedNew);
      EXPECT_EQ(row->name, analytics::uploadEvent(c.text).name);
    }
  }
  EXPECT_NE(r.svg().find("data-name=\"VYR_Decoration_1\" data-count=\"6\""), std::string::npos);
}

TEST_F(FunnelReportTest, SvgIsSelfContainedAndShowsOddNamesSafely) {
  FunnelReport r;
  std::string error;
  ASSERT_TRUE(r.read(dir_.path(), error)) << error;
  const std::string svg = r.svg();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  // Three scenes share this one step: s1 entered Emptying2 and s3 Emptying1, which makes 2
  // reached.
  EXPECT_NE(
      svg.find("data-step=\"Emptying\" data-scenes=\"Emptying1 Emptying2 Emptying3\" data-reached=\"2\""),
      std::string::npos);
  EXPECT_NE(
      svg.find("data-format=\"iAd\" data-tier=\"H\" data-requests=\"3\" data-loads=\"2\" data-shows=\"1\""),
      std::string::npos);
  // Markup characters are escaped, the stray byte becomes U+FFFD, and the newline is shown as a
  // backslash and an n.
  EXPECT_NE(svg.find("odd &lt;&amp;&quot;name\xEF\xBF\xBD\\n"), std::string::npos);
  EXPECT_EQ(svg.find('\xff'), std::string::npos);
  // Each of these could make a viewer load something from outside the file or run a script.
  for (const char* external : {"href", "url(", "@import", "<image", "<script"})
    EXPECT_EQ(svg.find(external), std::string::npos) << external;

  fs::path out = dir_ / "out";
  // The out folder does not exist yet, so writing the report has to create it.
  ASSERT_EQ(analytics::writeFunnelReport(dir_.path(), out), 0);
  std::ifstream in(out / "funnel.svg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), svg);
}

TEST_F(FunnelReportTest, AFolderWithoutADatabaseIsAnError) {
  FunnelReport r;
  std::string error;
  EXPECT_FALSE(r.read(dir_ / "round-a" / "nothing-here", error));
  EXPECT_NE(error.find("no analytics database"), std::string::npos) << error;
  EXPECT_EQ(analytics::writeFunnelReport(dir_ / "missing", dir_ / "out"), 3);
}

// Names as a tampered or foreign store holds them: byte sequences XML has no character for.
TEST_F(FunnelReportTest, NamesThatAreNoUtf8CharacterLeaveTheSvgValidXml) {
  const fs::path device = dir_ / "round-c";
  fs::create_directories(device);
  // The first four are not valid UTF-8. The last two are, but XML 1.0 excludes U+FFFE and U+FFFF,
  // so a check of the encoding alone would let them through.
  writeDevice(device, {{"s4", {"Splash"}}},
              {{"overlong \xC0\xAF", 1},
               {"overlong \xE0\x80\xAF", 1},
               {"surrogate \xED\xA0\x80", 1},
               {"past U+10FFFF \xF4\x90\x80\x80", 1},
               {"U+FFFE \xEF\xBF\xBE", 1},
               {"U+FFFF \xEF\xBF\xBF", 1}});
  ASSERT_EQ(analytics::writeFunnelReport(dir_.path(), dir_ / "out"), 0);
  std::ifstream in(dir_ / "out" / "funnel.svg", std::ios::binary);
  const std::string svg(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(svg.find("surrogate \xEF\xBF\xBD"), std::string::npos);
#ifndef __EMSCRIPTEN__
  // An independent parser judges the file, since a search for substrings cannot show that the
  // whole is well formed.
  const std::string parse = "python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
                            (dir_ / "out" / "funnel.svg").string();
  EXPECT_EQ(std::system(parse.c_str()), 0) << "the SVG is not well-formed XML";
#endif
}

TEST_F(FunnelReportTest, AFloodOfOddNamesListsTheMostFrequentAndCountsTheRest) {
  const size_t texts = FunnelReport::MAX_RENAMED_SHOWN + 150;
  std::vector<std::pair<std::string, int>> events;
  // Text 7 occurs three times and the others once, so sorting by count has to move it ahead of
  // text 0.
  for (size_t i = 0; i < texts; ++i) events.push_back({"odd name " + std::to_string(i), i == 7 ? 3 : 1});
  fs::create_directories(dir_ / "round-c");
  writeDevice(dir_ / "round-c", {{"s4", {"Splash"}}}, events);
  FunnelReport r;
  std::string error;
  ASSERT_TRUE(r.read(dir_.path(), error)) << error;
  const std::string svg = r.svg();
  size_t rows = 0;
  for (size_t at = svg.find("class=\"renamed\""); at != std::string::npos;
       at = svg.find("class=\"renamed\"", at + 1))
    ++rows;
  EXPECT_EQ(rows, FunnelReport::MAX_RENAMED_SHOWN);
  // The most frequent first; all the rest counted in one line, none lost.
  EXPECT_LT(svg.find("odd name 7"), svg.find("odd name 0"));
  // The fixture's two renamed texts join the flood, so 150 + 2 = 152 are left over. Both numbers
  // in the line are equal because the texts that occur more than once are among those shown,
  // leaving texts with one event each.
  const size_t rest = r.renamed.size() - FunnelReport::MAX_RENAMED_SHOWN;
  EXPECT_NE(
      svg.find("data-texts=\"" + std::to_string(rest) + "\" data-count=\"" + std::to_string(rest) + "\""),
      std::string::npos);
}

#ifndef __EMSCRIPTEN__
TEST_F(FunnelReportTest, AReportWhoseFileIsAPipeIsRefusedNotWaitedFor) {
  fs::create_directories(dir_ / "out");
  // Opening a pipe for writing normally blocks until a reader appears, so a report that simply
  // opened its file would hang here.
  ASSERT_EQ(::mkfifo((dir_ / "out" / "funnel.svg").c_str(), 0644), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(analytics::writeFunnelReport(dir_.path(), dir_ / "out"), 3);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("funnel.svg: is not a regular file"),
            std::string::npos);
}
#endif

}  // namespace
