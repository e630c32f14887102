// What the collector says reaches the terminal only as visible text, a bounded amount of it, and what a
// database holds reaches the request's headers only in the form the game writes.
#include "analytics/upload_protocol.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using analytics::Batch;

// Starts each call with an empty set of reported names, as a new run would, and collects the
// logged texts without their levels.
std::vector<std::string> refusedLines(const nlohmann::json& rejected) {
  std::vector<std::string> lines;
  std::set<std::string> reported;
  analytics::reportRefusedNames(nlohmann::json{{"rejected", rejected}}.dump(), reported,
                                [&](std::string_view, std::string_view text) { lines.emplace_back(text); });
  return lines;
}

TEST(UploadProtocol, RefusedNamesAndReasonsAreLoggedWithTheirControlCharactersShown) {
  const std::string names[] = {"red \x1b[31mtext",
                               "back\rover",
                               "bell\a",
                               "title \x1b]0;owned\a",
                               "c1 csi \xC2\x9B"
                               "2J",
                               std::string(64 << 10, 'n')};
  nlohmann::json rejected = nlohmann::json::array();
  // The reason carries an escape sequence and the name too, so both fields have to be cleaned and
  // shortened.
  for (const auto& n : names) rejected.push_back({{"name", n}, {"reason", "why \x1b[2J" + n}});
  const auto lines = refusedLines(rejected);
  ASSERT_EQ(lines.size(), std::size(names));
  for (const auto& l : lines) {
    SCOPED_TRACE(l.substr(0, 200));
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // control characters.
    for (const char c : l) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f);
    // These two bytes encode the control character U+009B, which the byte check above does not
    // catch.
    EXPECT_EQ(l.find("\xC2\x9B"), std::string::npos);
    EXPECT_LT(l.size(), 400u);
  }
  EXPECT_NE(lines[0].find("red \\x1B[31mtext"), std::string::npos) << lines[0];
}

TEST(UploadProtocol, ARunLogsABoundedNumberOfRefusedNames) {
  nlohmann::json rejected = nlohmann::json::array();
  for (int i = 0; i < 5000; ++i) rejected.push_back({{"name", "name" + std::to_string(i)}});
  const auto lines = refusedLines(rejected);
  // The extra line is the closing notice that no more names are logged.
  ASSERT_EQ(lines.size(), analytics::MAX_REFUSED_NAMES_LOGGED + 1);
  EXPECT_NE(lines.back().find("no more of them are logged"), std::string::npos);
}

TEST(UploadProtocol, ABatchIdNotOfTheGamesFormGoesUpUnderOneMadeFromIt) {
  auto header = [](const std::string& id) {
    Batch b;
    b.id = id;
    for (const auto& [name, value] : analytics::batchHeaders(b))
      if (name == "X-Batch-Id") return value;
    // A batch without the header yields "none", which fails the length check below.
    return std::string("none");
  };
  const std::string good = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(header(good), good);
  // The bad ids break the form by a line break that would start another header, by capital
  // letters, by being empty and by being one character too long.
  for (const std::string& bad :
       std::vector<std::string>{"abc\r\nX-Evil: 1", "0123456789ABCDEF0123456789ABCDEF", "", good + "0"}) {
    SCOPED_TRACE(bad);
    const std::string sent = header(bad);
    EXPECT_EQ(sent.size(), 32u);
    EXPECT_EQ(sent.find_first_not_of("0123456789abcdef"), std::string::npos) << sent;
    // A retry of the batch keeps the id it went up under.
    EXPECT_EQ(header(bad), sent);
    // Cutting the 33-character id down to 32 would give the good id itself, and two batches would
    // share one id.
    EXPECT_NE(sent, header(good));
  }
}

}  // namespace
