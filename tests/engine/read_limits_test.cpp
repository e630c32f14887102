// The guards in front of every content file: the size cap is inclusive, and nesting is counted as a
// parser sees it, strings and their escaped quotes included.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/json_file.h"
#include "engine/read_file.h"
#include "support/temp_dir.h"

namespace {

TEST(ReadLimits, AFileOfExactlyTheCapIsReadAndOneByteMoreIsNot) {
  testing_support::TempDir dir{"coolfix-read"};
  const std::string file = (dir / "f").string();
  std::ofstream(file, std::ios::binary) << std::string(1000, 'x');
  std::string error;
  EXPECT_TRUE(engine::readFile(file, 1000, error)) << error;
  EXPECT_FALSE(engine::readFile(file, 999, error));
  EXPECT_NE(error.find("is larger than 999 bytes"), std::string::npos) << error;
}

TEST(ReadLimits, NestingIsCountedOutsideStringsOnly) {
  auto deep = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct Case {
    const char* what;
    std::string text;
    bool within;
  };
  const Case cases[] = {
      {"64 deep, as the limit allows", deep(64), true},
      {"65 deep", deep(65), false},
      {"brackets inside a string", "{\"k\":\"" + std::string(100, '[') + "\"}", true},
      {"brackets after an escaped quote, still in the string", "[\"\\\"" + std::string(100, '{') + "\"]",
       true},
      {"real depth after a string with an escaped quote", "[\"\\\"\"," + deep(70) + "]", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string error;
    EXPECT_EQ(engine::withinJsonLimits(k.text, "t", error), k.within) << error;
  }
}

}  // namespace
