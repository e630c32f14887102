// Tests of what runs on several threads or processes skip where the build has neither (the browser's).
#pragma once

#include <gtest/gtest.h>

#ifdef COOLFIX_NO_THREADS
#define SKIP_WITHOUT_THREADS() GTEST_SKIP() << "this build has no threads or processes"
#else
#define SKIP_WITHOUT_THREADS() static_cast<void>(0)
#endif
