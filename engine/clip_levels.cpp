/*
 * Measures a clip by scaling its samples by 1/32768 and running separate passes over that one
 * array: peak and attack, RMS, gated loudness on a K-weighted copy, spectral centroid through an
 * FFT, and continuity at the loop seam. measureClip() is the entry point and the helpers keep no
 * state between calls. Silence ends at the -120 dB floor rather than at minus infinity.
 */
#include "engine/clip_levels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace engine {
namespace {

constexpr double FLOOR_DB = -120;

double toDb(double amplitude) {
  // The cut at 1e-6 is exactly -120 dB, so the curve meets the floor without a jump; 0.5 gives
  // about -6.02.
  return amplitude > 1e-6 ? 20 * std::log10(amplitude) : FLOOR_DB;
}

// Second-order filter with a leading denominator coefficient of 1. z1 and z2 carry the past
// between samples, so each stage needs its own object, fed in order.
struct Biquad {
  double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
  double process(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The two K-weighting stages of loudness metering, made for the clip's own sample rate.
std::vector<double> kWeighted(const std::vector<double>& x, int sampleRate) {
  const double pi = std::numbers::pi;
  double k = std::tan(pi * 1681.974450955533 / sampleRate), q = 0.7071752369554196;
  double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / q + k * k;
  Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  k = std::tan(pi * 38.13547087602444 / sampleRate);
  q = 0.5003270373238773;
  a0 = 1 + k / q + k * k;
  // The denominator is divided by a0 but the numerator stays 1, -2, 1, as in the BS.1770 filter;
  // dividing it too would shift the loudness reading.
  Biquad highpass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = highpass.process(shelf.process(x[i]));
  return y;
}

// Gated mean of block powers: blocks under -70 LUFS go, then those 10 LU under the mean of the rest.
double gatedLoudness(const std::vector<double>& k, int sampleRate) {
  size_t block = std::min(k.size(), static_cast<size_t>(0.1 * sampleRate));
  if (block == 0) return FLOOR_DB;
  // Blocks overlap by three quarters: at 48000 Hz a block is 4800 samples and the step 1200. A
  // clip shorter than one block is measured as a single block.
  size_t step = std::max<size_t>(1, block / 4);
  std::vector<double> powers;
  for (size_t at = 0; at + block <= k.size(); at += step) {
    double sum = 0;
    for (size_t i = at; i < at + block; ++i) sum += k[i] * k[i];
    powers.push_back(sum / block);
  }
  auto lufs = [](double power) { return power > 1e-12 ? -0.691 + 10 * std::log10(power) : FLOOR_DB; };
  auto meanAbove = [&](double gate) {
    double sum = 0;
    int n = 0;
    for (double p : powers)
      if (lufs(p) > gate) sum += p, ++n;
    // Zero stands for "no block passed the gate", which the code below tests for.
    return n ? sum / n : 0.0;
  };
  double ungated = meanAbove(-70);
  if (ungated <= 0) return FLOOR_DB;
  double gated = meanAbove(lufs(ungated) - 10);
  return lufs(gated > 0 ? gated : ungated);
}

// In-place radix-2 transform: bit-reversal reordering, then butterflies of doubling length. The
// size must be a power of two. The result is not scaled, which cancels out in the centroid's
// ratio.
void fft(std::vector<std::complex<double>>& a) {
  size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> root = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t j = 0; j < len / 2; ++j, w *= root) {
        std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
      }
    }
  }
}

// Power-weighted mean frequency over Hann-windowed frames; loud frames count for more, as the ear hears them.
double powerCentroid(const std::vector<double>& x, int sampleRate) {
  constexpr size_t FRAME = 2048;
  std::vector<double> power(FRAME / 2, 0.0);
  std::vector<std::complex<double>> buf(FRAME);
  // Above 131072 samples the hop grows to a 64th of the clip, which holds the work to 64 or 65
  // frames; shorter clips use half-overlapping frames.
  size_t hop = x.size() > 64 * FRAME ? x.size() / 64 : FRAME / 2;
  for (size_t at = 0; at < std::max<size_t>(x.size(), 1); at += hop) {
    for (size_t i = 0; i < FRAME; ++i) {
      double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / FRAME);
      buf[i] = at + i < x.size() ? x[at + i] * hann : 0.0;
    }
    fft(buf);
    for (size_t b = 1; b < FRAME / 2; ++b) power[b] += std::norm(buf[b]);
  }
  double sum = 0, weighted = 0;
  // Bin 0 is left out because a constant offset has no pitch. Bin b lies at b * sampleRate / 2048
  // Hz, so at 48000 Hz bin 1 is about 23.4 Hz.
  for (size_t b = 1; b < FRAME / 2; ++b) {
    sum += power[b];
    weighted += power[b] * static_cast<double>(b) * sampleRate / FRAME;
  }
  return sum > 0 ? weighted / sum : 0;
}

double rmsOf(const std::vector<double>& x, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += x[i] * x[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

}  // namespace

ClipLevels measureClip(const Clip& clip) {
  ClipLevels m;
  const size_t n = clip.samples.size();
  const int sr = clip.sampleRate;
  m.seconds = clip.seconds;
  if (n == 0) return m;
  std::vector<double> x(n);
  for (size_t i = 0; i < n; ++i) x[i] = clip.samples[i] / 32768.0;

  double peak = 0;
  size_t peakAt = 0;
  for (size_t i = 0; i < n; ++i)
    if (std::fabs(x[i]) > peak) peak = std::fabs(x[i]), peakAt = i;
  m.peakDb = toDb(peak);
  m.rmsDb = toDb(rmsOf(x, 0, n));
  m.loudness = gatedLoudness(kWeighted(x, sr), sr);
  m.centroidHz = powerCentroid(x, sr);
  size_t onset = 0;
  while (onset < peakAt && std::fabs(x[onset]) < peak * 0.01) ++onset;
  // The onset is the first sample at 1 % of the peak (-40 dB). In a silent clip peakAt stays 0, so
  // the attack is 0.
  m.attackMs = 1000.0 * static_cast<double>(peakAt - onset) / sr;

  // The seam is read as if the clip played twice in a row: last, first, second sample.
  for (size_t i = 1; i < n; ++i) m.maxStep = std::max(m.maxStep, std::fabs(x[i] - x[i - 1]));
  for (size_t i = 2; i < n; ++i)
    m.maxSlopeChange = std::max(m.maxSlopeChange, std::fabs(x[i] - 2 * x[i - 1] + x[i - 2]));
  m.seamJump = std::fabs(x[0] - x[n - 1]);
  // The step over the seam, x[0] - x[n-1], minus the last step inside the clip, x[n-1] - x[n-2].
  if (n >= 2) m.seamSlopeJump = std::fabs(x[0] - 2 * x[n - 1] + x[n - 2]);
  // Capped at half the clip so that head and tail do not overlap; a negative level means the end
  // is quieter than the start.
  size_t edge = std::min(n / 2, static_cast<size_t>(0.05 * sr));
  double head = rmsOf(x, 0, edge), tail = rmsOf(x, n - edge, n);
  m.seamLevelDb = toDb(tail) - toDb(head);
  return m;
}

}  // namespace engine
