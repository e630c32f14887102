// Tests of what runs on several threads or processes skip where the build has neither (the browser's).
#pragma once

#include <gtest/gtest.h>

#include "engine/threads.h"

#define SKIP_WITHOUT_THREADS() \
  if (!engine::HAS_THREADS) GTEST_SKIP() << "this build has no threads or processes"
