// The levels of a rendered clip: peak, loudness, brightness, and for a loop how well its end meets its start.
#pragma once

#include "engine/synth.h"

namespace engine {

struct ClipLevels {
  double seconds = 0;
  double peakDb = -120;      // sample peak, dBFS
  double rmsDb = -120;       // plain RMS over the whole clip, dBFS
  double loudness = -120;    // K-weighted and gated like LUFS, over 100 ms blocks since our effects are short
  double centroidHz = 0;     // power-weighted mean frequency: how bright the clip is
  double attackMs = 0;       // from the first audible sample to the peak
  double seamJump = 0;       // |first - last| sample, full scale = 1
  double seamSlopeJump = 0;  // change of slope across the seam, full scale = 1
  double maxStep = 0;        // largest sample-to-sample step inside the clip, full scale = 1
  double maxSlopeChange = 0;  // largest change of slope inside the clip, full scale = 1
  double seamLevelDb = 0;     // RMS of the last 50 ms against the first 50 ms
};

ClipLevels measureClip(const Clip& clip);

}  // namespace engine
