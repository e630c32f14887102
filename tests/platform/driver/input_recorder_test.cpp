// A window session's input written as a script reads back as the driver's own lines, however long it idled.
#include "platform/driver/input_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/driver/command.h"
#include "support/temp_dir.h"

namespace {

TEST(InputRecorder, ADayIdleAndMoreIsWrittenInLinesAReplayTakes) {
  testing_support::TempDir dir("coolfix-recorder");
  const std::string file = (dir / "session.script").string();
  driver::InputRecorder recorder;
  ASSERT_TRUE(recorder.open(file));
  const int64_t idle = driver::MAX_FRAMES + 10;
  for (int64_t i = 0; i < idle; ++i) recorder.idle();
  recorder.command("back");
  recorder.idle();
  recorder.close();

  std::ifstream in(file);
  std::string line, error;
  int64_t frames = 0;
  int n = 0, commands = 0;
  while (std::getline(in, line)) {
    auto c = driver::parseLine(line, ++n, error);
    ASSERT_TRUE(error.empty()) << error;
    if (!c) continue;
    ++commands;
    if (c->verb == "frames") frames += std::stoll(c->args[0]);
  }
  EXPECT_EQ(frames, idle + 1);
  EXPECT_EQ(commands, 4);  // two lines for the long wait, the back key, the last frame
}

}  // namespace
