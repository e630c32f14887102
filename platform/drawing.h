// The window, its sound and the offscreen screenshots, reached through a table: they live in a module of
// their own with SDL and the libraries it loads, so a headless run that takes no screenshot never loads any
// of them.
#pragma once

#include <string>

#include "platform/headless/driver.h"
#include "platform/options.h"

namespace platform {

struct Drawing {
  int (*runWindow)(const Options& o);
  // A screenshot function over one offscreen camera of width x height, kept for all of a run's shots.
  headless::Driver::Screenshot (*camera)(const std::string& contentDir, int width, int height);
};

// The drawing linked into this program, else the module beside it, loaded on first use; null with `why` set
// when neither can be had.
const Drawing* drawing(std::string& why);

}  // namespace platform
