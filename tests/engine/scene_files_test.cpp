// Parsed scene files: shared between readers on any thread, and read again once changed on disk.
#include "engine/scene_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/scene_def.h"
#include "support/temp_dir.h"
#include "support/threads.h"

namespace {

namespace fs = std::filesystem;

// Checks that SceneFiles hands out one parsed scene per file until the file changes, and reports
// failures without falling back on an older result. Each test writes a small scene to a temporary
// directory, reads it through a SceneFiles, then rewrites or removes it and reads again. Rewrites
// carry a modification time a few seconds ahead, so the change shows however quickly the test
// runs.
class SceneFilesTest : public testing::Test {
 protected:
  // The same length each time, with a later stamp: only the stamp tells the content changed.
  void write(const char* thing, int secondsLater = 0) {
    // The temporary stream closes at the end of this statement, so its write can't replace the
    // stamp set below.
    std::ofstream(file_) << R"({"name":"Room","objects":[{"name":")" << thing << R"("}]})";
    if (secondsLater == 0) return;
    struct timespec later[2] = {{0, UTIME_NOW}, {::time(nullptr) + secondsLater, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), later, 0), 0);
  }
  static std::string firstName(const engine::SceneFiles::Read& r) {
    // A failed read yields its error in angle brackets, so a mismatch prints the reason.
    return r.def && !r.def->objects.empty() ? r.def->objects[0].name : "<" + r.error + ">";
  }

  testing_support::TempDir dir_{"coolfix-scene-files"};
  std::string file_ = (dir_ / "room.json").string();
};

TEST_F(SceneFilesTest, AFileIsParsedOnceForEveryReaderAndReadAgainOnceChanged) {
  SKIP_WITHOUT_THREADS();
  write("Lamp");
  engine::SceneFiles files;
  engine::SceneFiles::Read onThread;
  std::thread([&] { onThread = files.read(file_); }).join();
  EXPECT_EQ(firstName(onThread), "Lamp");
  // Compares the pointers, not the contents: the second reader must get the very same parsed
  // scene.
  EXPECT_EQ(files.read(file_).def, onThread.def) << "an unchanged file is what any reader parsed";
  write("Lump", 5);
  EXPECT_EQ(firstName(files.read(file_)), "Lump");
}

TEST_F(SceneFilesTest, ABrokenFileSaysWhyAndIsReadAgainOnceMended) {
  std::ofstream(file_) << R"({"name":"Room","objects":[{"name":"Lamp","pos":[0,"up"]}]})";
  engine::SceneFiles files;
  auto broken = files.read(file_);
  EXPECT_EQ(broken.def, nullptr);
  EXPECT_NE(broken.error.find("/objects/0/pos/1"), std::string::npos) << broken.error;
  write("Lamp", 5);
  EXPECT_EQ(firstName(files.read(file_)), "Lamp");
  fs::remove(file_);
  EXPECT_EQ(files.read(file_).def, nullptr) << "a file gone is not served from what was kept";
}

}  // namespace
