/*
 * Checks how an event's text becomes the name and parameters it is uploaded with. A text matching
 * a template goes under that template's name with its variable parts as parameters. A text the
 * collector already takes goes unchanged and without parameters, and any other gets a name made
 * from it. Whenever the name is not the text itself, the exact text travels along under
 * ORIGINAL_TEXT.
 */
#include "analytics/upload_names.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "analytics/event_name_rules.h"
#include "support/upload_samples.h"

namespace {

using analytics::ORIGINAL_TEXT;
using analytics::uploadEvent;
using analytics::uploadTemplates;
using Params = std::vector<std::pair<std::string, std::string>>;

TEST(UploadNamesTest, EveryTemplateGoesUnderItsOwnNameWithItsPartsAndTheTextExactly) {
  for (const auto& sample : testing_support::uploadSamples()) {
    SCOPED_TRACE(sample.text);
    const auto e = uploadEvent(sample.text);
    EXPECT_EQ(e.name, sample.tmpl->name);
    // The comparison is ordered: the parts come first, in the sample's order, and the original
    // text last.
    Params expected = sample.parts;
    expected.emplace_back(ORIGINAL_TEXT, sample.text);
    EXPECT_EQ(e.params, expected);
    EXPECT_EQ(analytics::collectorRefuses(e.name), "");
  }
}

TEST(UploadNamesTest, TwoTemplatesNeverShareANameAndNoOtherTextTakesOne) {
  std::map<std::string, std::string> owner;
  for (const auto& t : uploadTemplates()) {
    // When the name is already taken, emplace keeps the first owner, so the message can quote both
    // texts.
    const auto [at, fresh] = owner.emplace(t.name, t.text);
    EXPECT_TRUE(fresh) << "\"" << t.text << "\" and \"" << at->second << "\" both go as " << t.name;
  }
  // Texts no template knows, some spelt so that made into a name they would land on a template's.
  for (const char* text : {"interstitial ad paid", "Interstitial_ad_paid ", "VYR >> Decoration 1",
                           "Rewarded ad was clicked.", "Interstitial ad paid 2400"}) {
    const auto e = uploadEvent(text);
    EXPECT_FALSE(owner.contains(e.name)) << text << " goes as " << e.name << ", a template's name";
  }
}

TEST(UploadNamesTest, NamesTheCollectorTakesGoAsTheyAreAndOthersAreNeverLost) {
  struct Case {
    std::string text;
    std::string name;  // empty: only checked to be one the collector takes
  };
  // A run of characters a name cannot hold shrinks to one underscore, together with underscores
  // beside it, and is dropped at the end. A leading digit or an empty result gets the prefix
  // event_. Forty characters still pass unchanged.
  const std::vector<Case> cases = {
      {"Admob_iAd_Loaded_H_Ecpm", "Admob_iAd_Loaded_H_Ecpm"},
      {"Load_Unity_Int", "Load_Unity_Int"},
      {std::string(40, 'a'), std::string(40, 'a')},
      {"VYR >> _InteriorCleaning2_1", "VYR_InteriorCleaning2_1"},
      {"Rewarded ad was clicked.", "Rewarded_ad_was_clicked"},
      {"Admob:rad:Closed_H_Ecpm", "Admob_rad_Closed_H_Ecpm"},
      {"2ndSmallBanner_M_Failed_Ecpm", "event_2ndSmallBanner_M_Failed_Ecpm"},
      {"", "event_"},
      {" >> ", "event_"},
      {"caf\xc3\xa9 \xff", "caf"},
      {"Rewarded interstitial ad failed to load an ad with error : Code: 3", ""},
      {"Rewarded interstitial ad failed to load an ad with error : Code: 2", ""},
  };
  std::set<std::string> longNames;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto e = uploadEvent(c.text);
    if (!c.name.empty()) {
      EXPECT_EQ(e.name, c.name);
    }
    EXPECT_EQ(analytics::collectorRefuses(e.name), "");
    if (analytics::collectorRefuses(c.text).empty()) {
      EXPECT_TRUE(e.params.empty());
    } else {
      EXPECT_EQ(e.params, (Params{{ORIGINAL_TEXT, c.text}}));
    }
    if (c.name.empty()) longNames.insert(e.name);
  }
  // The two long texts differ in their last digit alone, so cutting them to length would have left
  // one name in the set.
  EXPECT_EQ(longNames.size(), 2u) << "two long texts alike in their first 40 characters went as one name";
}

}  // namespace
