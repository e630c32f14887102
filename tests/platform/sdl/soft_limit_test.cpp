// The mix's soft knee: quiet sums pass bit for bit, loud ones bend smoothly and stay inside 16 bits, so clips
// played together round off instead of clipping flat.
#include "platform/sdl/soft_limit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using sdlfront::KNEE;

int16_t limited(int32_t s) {
  int16_t out = 0;
  sdlfront::softLimit(&s, &out, 1);
  return out;
}

TEST(SoftLimit, QuietSumsPassAsTheyAreAndLoudOnesBendInsideFullScale) {
  for (int32_t s : {0, 1, -1, 12000, -20000, KNEE, -KNEE}) EXPECT_EQ(limited(s), s) << s;
  // Past the knee: rising without a step, never past full scale, the same on both sides.
  int16_t last = limited(KNEE);
  for (int32_t s = KNEE + 1; s <= 4 * 32767; s += 97) {
    const int16_t v = limited(s);
    EXPECT_GE(v, last) << s;
    EXPECT_LE(v - last, 97) << "a step at " << s;
    EXPECT_LE(v, s) << s;
    EXPECT_EQ(limited(-s), -v) << s;
    last = v;
  }
  EXPECT_LE(last, 32767);
  EXPECT_GT(limited(2 * 32767), 32000) << "two full-scale clips still sound near full scale";
}

TEST(SoftLimit, TwoLoudClipsTogetherKeepTheirShapeWhereAHardClipWouldFlattenIt) {
  // Two clips at 0.9 of full scale, in phase: their sum reaches 1.8, which a hard clip cuts flat.
  std::array<int16_t, 64> wave{};
  for (size_t i = 0; i < wave.size(); ++i)
    wave[i] = static_cast<int16_t>(29490 * (i % 16 < 8 ? 1 : -1) * (i % 8) / 7);
  std::array<int32_t, 64> sum{};
  sdlfront::addScaled(sum.data(), wave.data(), 64, 128);
  sdlfront::addScaled(sum.data(), wave.data(), 64, 128);
  std::array<int16_t, 64> out{};
  sdlfront::softLimit(sum.data(), out.data(), 64);
  // Each rising step of the sum is still a rising step out: no run of equal samples at the top.
  for (size_t i = 1; i < 8; ++i) EXPECT_GT(out[i], out[i - 1]) << i;
  // Half volume halves a clip before the sum, as the mixer's volume does.
  std::array<int32_t, 1> half{};
  const int16_t loud = 30000;
  sdlfront::addScaled(half.data(), &loud, 1, 64);
  EXPECT_EQ(half[0], 15000);
}

}  // namespace
