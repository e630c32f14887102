/*
 * Checks that the engine's float writer and reader agree with each other and, where the library
 * allows it, that the text equals what std::to_chars gives. samples() feeds both comparisons with
 * the same numbers; the last two tests cover infinities, NaN, tight buffers and text that must be
 * refused.
 */
#include "engine/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBCXX__)
#include <charconv>
// __GLIBCXX__ is defined by the standard headers themselves, so this test has to come after some
// of them.
#define HAVE_FLOAT_TO_CHARS 1
#endif

namespace {

// std::bit_cast is not in every standard library the game builds with.
uint32_t bitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
float floatOf(uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// The literal 16777217 is 2^24 + 1, which no float can hold; it rounds to 16777216, so that value
// is tried twice.
std::vector<float> samples() {
  std::vector<float> v = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.1f,
                          0.5f,
                          1.0f / 3,
                          2.0f / 3,
                          100.0f,
                          123456.0f,
                          1234567.0f,
                          1e7f,
                          1e10f,
                          1.2345679e10f,
                          3e38f,
                          1e-5f,
                          1.5e-5f,
                          0.0001f,
                          0.001234f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::denorm_min(),
                          16777216.0f,
                          16777217.0f,
                          0.016666668f};
  // With a fixed seed mt19937 gives the same sequence on every platform, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const float f = floatOf(static_cast<uint32_t>(rng()));
    // Random bits also make infinities and NaNs. A NaN's payload would not survive being written
    // as text, so the bit comparison could not hold for it.
    if (std::isfinite(f)) v.push_back(f);
  }
  // The game's own range: positions and times in small steps.
  for (int i = 0; i < 5000; ++i) v.push_back(static_cast<float>(i) / 60.0f), v.push_back(i * 0.37f - 900.0f);
  return v;
}

TEST(FloatText, ReadsBackAsTheSameFloat) {
  for (float f : samples()) {
    const std::string text = engine::shortestText(f);
    float back = 0;
    ASSERT_TRUE(engine::parseFloat(text, back)) << text;
    // Compared as bits because -0.0f == 0.0f is true: a lost minus sign would pass as floats.
    EXPECT_EQ(bitsOf(back), bitsOf(f)) << text;
  }
}

#ifdef HAVE_FLOAT_TO_CHARS
// Traces carry these numbers: the text must be the standard library's, character for character.
TEST(FloatText, IsTheStandardShortestForm) {
  for (float f : samples()) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    ASSERT_EQ(ec, std::errc());
    // to_chars writes no terminator, so the string is built from the range up to end.
    EXPECT_EQ(engine::shortestText(f), std::string(buf, end)) << f;
  }
}
#endif

TEST(FloatText, SpecialValuesAndShortBuffers) {
  EXPECT_EQ(engine::shortestText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(engine::shortestText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(engine::shortestText(std::numeric_limits<float>::quiet_NaN()), "nan");
  char small[3];
  // "0.125" needs five characters and does not fit in three; "0.5" fills the buffer exactly, with
  // no room asked for a terminator.
  EXPECT_EQ(engine::writeShortest(small, small + sizeof small, 0.125f), nullptr);
  EXPECT_NE(engine::writeShortest(small, small + sizeof small, 0.5f), nullptr);
}

TEST(FloatText, ParsesOnlyWholePlainNumbers) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"1", true, 1},   {"0.5", true, 0.5f}, {"-2.25", true, -2.25f}, {"1e2", true, 100},
      {"", false, 0},   {" 1", false, 0},    {"+1", false, 0},        {"1 ", false, 0},
      {"1x", false, 0}, {"0x10", false, 0},  {"1e99", false, 0},      {".", false, 0},
  };
  for (const Case& c : cases) {
    // -7 is none of the expected values, so a parse that reports success without writing its
    // result is caught.
    float out = -7;
    EXPECT_EQ(engine::parseFloat(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(out, c.value) << c.text;
    }
  }
}

}  // namespace
