#include "engine/persistent_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::PersistentStore;

struct LogLine {
  std::string level;
  std::string text;
};

class PersistentStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "coolfix-store-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    std::error_code ec;
    // A read-only case may have left a folder we cannot delete from.
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) {
      if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir_, ec);
  }

  PersistentStore::LogFn sink() {
    return [this](std::string_view level, std::string_view text) {
      logs_.push_back({std::string(level), std::string(text)});
    };
  }

  static void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  static fs::path withSuffix(fs::path p, std::string_view suffix) {
    p += std::string(suffix);
    return p;
  }

  std::string logText() const {
    std::string all;
    for (const auto& l : logs_) all += "[" + l.level + "] " + l.text + "\n";
    return all;
  }

  fs::path dir_;
  std::vector<LogLine> logs_;
};

TEST_F(PersistentStoreTest, FreshInstallServesDefaultsWithoutLogging) {
  const fs::path file = dir_ / "nested" / "save.json";
  PersistentStore store(file, sink());
  EXPECT_EQ(store.getInt("coins"), 0);
  EXPECT_EQ(store.getString("coins"), "");
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(fs::exists(file)) << "a clean flush must not write anything";
  EXPECT_TRUE(logs_.empty()) << logText();

  PersistentStore memoryOnly;
  memoryOnly.setInt("coins", 3);
  EXPECT_TRUE(memoryOnly.flush());
  EXPECT_FALSE(memoryOnly.dirty());
  EXPECT_EQ(memoryOnly.getInt("coins"), 3);
}

TEST_F(PersistentStoreTest, ValuesRoundTripAcrossInstancesInTheDocumentedFormat) {
  const std::vector<std::pair<std::string, int>> ints = {
      {"coins", 125},
      {"min", INT_MIN},
      {"max", INT_MAX},
      {"zero", 0},
      {"", -1},
      {"quote\"key", 7},
      {"fr\xc3\xaf"
       "dge",
       42},
  };
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"name", "Frosty"},
      {"empty", ""},
      {"escapes", "a \"quoted\" back\\slash\nnew line\ttab"},
      {"unicode", "\xe2\x9d\x84 k\xc3\xbchlschrank"},
      {"nul", std::string("a\0b", 3)},
      {"json-looking", "{\"ints\":{}}"},
  };
  const fs::path file = dir_ / "data" / "save.json";
  {
    PersistentStore store(file, sink());
    for (const auto& [k, v] : ints) store.setInt(k, v);
    for (const auto& [k, v] : strings) store.setString(k, v);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
  }
  PersistentStore reloaded(file, sink());
  for (const auto& [k, v] : ints) EXPECT_EQ(reloaded.getInt(k), v) << "int key '" << k << "'";
  for (const auto& [k, v] : strings) EXPECT_EQ(reloaded.getString(k), v) << "string key '" << k << "'";
  EXPECT_FALSE(reloaded.dirty());
  EXPECT_TRUE(logs_.empty()) << logText();

  const auto doc = nlohmann::json::parse(readBytes(file));
  EXPECT_EQ(doc.at("version"), 1);
  EXPECT_EQ(doc.at("ints").size(), ints.size());
  EXPECT_EQ(doc.at("strings").size(), strings.size());
  EXPECT_EQ(doc.at("ints").at("coins"), 125);
  EXPECT_EQ(doc.at("strings").at("name"), "Frosty");
}

TEST_F(PersistentStoreTest, IntsAndStringsAreSeparateKeySpaces) {
  const fs::path file = dir_ / "save.json";
  {
    PersistentStore store(file, sink());
    store.setInt("level", 4);
    store.setString("level", "four");
    EXPECT_EQ(store.getInt("level"), 4);
    EXPECT_EQ(store.getString("level"), "four");
    store.setString("onlyString", "x");
    EXPECT_EQ(store.getInt("onlyString"), 0);
    ASSERT_TRUE(store.flush());
  }
  PersistentStore reloaded(file, sink());
  EXPECT_EQ(reloaded.getInt("level"), 4);
  EXPECT_EQ(reloaded.getString("level"), "four");
  EXPECT_EQ(reloaded.getInt("onlyString"), 0);
  EXPECT_EQ(reloaded.getString("onlyString"), "x");
}

TEST_F(PersistentStoreTest, DirtyTracksUnsavedChangesAndDestructorSavesThem) {
  const fs::path file = dir_ / "save.json";
  {
    PersistentStore store(file, sink());
    store.setInt("coins", 5);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());

    store.setInt("coins", 5);
    store.setString("name", "");
    store.setString("name", "");
    EXPECT_TRUE(store.dirty()) << "a first write of a key is a change even if it equals the default";
    ASSERT_TRUE(store.flush());
    store.setString("name", "");
    EXPECT_FALSE(store.dirty()) << "rewriting the stored value is not a change";

    // Proves a clean flush is a no-op: the deleted file must not come back.
    fs::remove(file);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(file));

    store.setInt("coins", 6);
  }
  PersistentStore reloaded(file, sink());
  EXPECT_EQ(reloaded.getInt("coins"), 6);
  EXPECT_TRUE(logs_.empty()) << logText();
}

TEST_F(PersistentStoreTest, DamagedFilesAreMovedAsideWithOneErrorAndDefaultsServed) {
  struct Case {
    const char* label;
    std::string bytes;
    const char* whatWasWrong;
  };
  const std::vector<Case> cases = {
      {"garbage bytes", std::string("\x00\xff\x13\x88garbage\x7f", 12), "not valid JSON"},
      {"empty file", "", "not valid JSON"},
      {"truncated JSON", R"({"version":1,"ints":{"coins":12},"strings":{"na)", "not valid JSON"},
      {"top level array", R"([1,2,3])", "not a JSON object"},
      {"missing version", R"({"ints":{},"strings":{}})", "version"},
      {"future version", R"({"version":2,"ints":{},"strings":{}})", "version"},
      {"version is text", R"({"version":"1","ints":{},"strings":{}})", "version"},
      {"ints is an array", R"({"version":1,"ints":[1,2],"strings":{}})", "\"ints\""},
      {"strings missing", R"({"version":1,"ints":{}})", "\"strings\""},
      {"text inside ints", R"({"version":1,"ints":{"coins":"12"},"strings":{}})", "coins"},
      {"fraction inside ints", R"({"version":1,"ints":{"coins":1.5},"strings":{}})", "coins"},
      {"int beyond 32 bits", R"({"version":1,"ints":{"coins":4294967296},"strings":{}})", "coins"},
      {"number inside strings", R"({"version":1,"ints":{},"strings":{"name":3}})", "name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    logs_.clear();
    const fs::path caseDir = dir_ / c.label;
    fs::create_directories(caseDir);
    const fs::path file = caseDir / "save.json";
    writeBytes(file, c.bytes);

    PersistentStore store(file, sink());
    EXPECT_EQ(store.getInt("coins"), 0);
    EXPECT_EQ(store.getString("name"), "");
    EXPECT_FALSE(store.dirty());

    ASSERT_EQ(logs_.size(), 1u) << logText();
    EXPECT_EQ(logs_[0].level, "error");
    EXPECT_NE(logs_[0].text.find(file.string()), std::string::npos) << logs_[0].text;
    EXPECT_NE(logs_[0].text.find(c.whatWasWrong), std::string::npos) << logs_[0].text;

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-1")), c.bytes);

    store.setInt("coins", 9);
    ASSERT_TRUE(store.flush());
    PersistentStore reloaded(file, sink());
    EXPECT_EQ(reloaded.getInt("coins"), 9);
    EXPECT_EQ(logs_.size(), 1u) << logText();
  }
}

TEST_F(PersistentStoreTest, UnreadableFileIsMovedAside) {
  const fs::path file = dir_ / "save.json";
  fs::create_directories(file / "inside");

  PersistentStore store(file, sink());
  EXPECT_EQ(store.getInt("coins"), 0);
  ASSERT_EQ(logs_.size(), 1u) << logText();
  EXPECT_NE(logs_[0].text.find("cannot be read"), std::string::npos) << logs_[0].text;
  EXPECT_TRUE(fs::is_directory(withSuffix(file, ".corrupt-1") / "inside"));

  store.setInt("coins", 1);
  EXPECT_TRUE(store.flush());
}

TEST_F(PersistentStoreTest, MovedAsideCopiesTakeTheFirstFreeNumber) {
  const fs::path file = dir_ / "save.json";
  writeBytes(withSuffix(file, ".corrupt-1"), "older one");
  writeBytes(withSuffix(file, ".corrupt-3"), "older three");

  for (const char* expected : {".corrupt-2", ".corrupt-4"}) {
    SCOPED_TRACE(expected);
    writeBytes(file, "not json");
    PersistentStore store(file, sink());
    EXPECT_EQ(readBytes(withSuffix(file, expected)), "not json");
    ASSERT_FALSE(logs_.empty());
    EXPECT_NE(logs_.back().text.find(withSuffix(file, expected).string()), std::string::npos)
        << logs_.back().text;
  }
  EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-1")), "older one");
  EXPECT_EQ(readBytes(withSuffix(file, ".corrupt-3")), "older three");
}

TEST_F(PersistentStoreTest, LeftoverTempFromACrashIsIgnoredAndRemoved) {
  const std::string tempContent = R"({"version":1,"ints":{"coins":999},"strings":{"name":"temp"}})";
  for (const bool realFileExists : {true, false}) {
    SCOPED_TRACE(realFileExists ? "beside a real save" : "with no real save");
    logs_.clear();
    const fs::path caseDir = dir_ / (realFileExists ? "with" : "without");
    fs::create_directories(caseDir);
    const fs::path file = caseDir / "save.json";
    if (realFileExists) {
      PersistentStore first(file, sink());
      first.setInt("coins", 10);
      ASSERT_TRUE(first.flush());
    }
    for (const std::string& leftover : {tempContent, std::string("{\"version\":1,\"in")}) {
      writeBytes(withSuffix(file, ".tmp"), leftover);

      PersistentStore store(file, sink());
      EXPECT_EQ(store.getInt("coins"), realFileExists ? 10 : 0);
      EXPECT_EQ(store.getString("name"), "");
      EXPECT_FALSE(fs::exists(store.tempFile()));
    }
    EXPECT_TRUE(logs_.empty()) << logText();
  }
}

TEST_F(PersistentStoreTest, FailedFlushReturnsFalseKeepsDataAndRetries) {
  struct Case {
    const char* label;
    bool needsNonRoot;
    fs::path relativeFile;
    std::function<void(const fs::path& file)> block;
    std::function<void(const fs::path& file)> unblock;
  };
  const std::vector<Case> cases = {
      {"folder runs through a regular file", false, "blocker/save.json",
       [](const fs::path& f) { writeBytes(f.parent_path(), "I am a file"); },
       [](const fs::path& f) { fs::remove(f.parent_path()); }},
      {"save path is a directory", false, "dir-target/save.json",
       [](const fs::path& f) { fs::create_directories(f / "occupied"); },
       [](const fs::path& f) { fs::remove_all(f); }},
      {"read-only folder", true, "readonly/save.json",
       [](const fs::path& f) {
         fs::create_directories(f.parent_path());
         fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
       },
       [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_all); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes through permission bits
    logs_.clear();
    const fs::path file = dir_ / c.relativeFile;
    PersistentStore store(file, sink());
    store.setInt("coins", 77);
    store.setString("name", "kept");
    c.block(file);

    EXPECT_FALSE(store.flush());
    ASSERT_EQ(logs_.size(), 1u) << logText();
    EXPECT_EQ(logs_[0].level, "error");
    EXPECT_NE(logs_[0].text.find(file.string()), std::string::npos) << logs_[0].text;
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.getInt("coins"), 77);
    EXPECT_EQ(store.getString("name"), "kept");
    EXPECT_FALSE(fs::exists(store.tempFile()));

    c.unblock(file);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
    PersistentStore reloaded(file, sink());
    EXPECT_EQ(reloaded.getInt("coins"), 77);
    EXPECT_EQ(reloaded.getString("name"), "kept");
    EXPECT_EQ(logs_.size(), 1u) << logText();
  }
}

// The child saves a consistent snapshot (counter, its text, a padding block) as fast as it can;
// every SIGKILL must leave exactly one whole snapshot on disk, never a mix or a broken file.
TEST_F(PersistentStoreTest, KilledWhileSavingLeavesTheOldOrTheNewContent) {
  const fs::path file = dir_ / "save.json";
  const fs::path temp = withSuffix(file, ".tmp");
  constexpr std::size_t padSize = 32 * 1024;
  const auto pad = [](int k) { return std::string(padSize, static_cast<char>('a' + k % 26)); };
  {
    PersistentStore seed(file, sink());
    seed.setInt("counter", 0);
    seed.setString("echo", "0");
    seed.setString("pad", pad(0));
    ASSERT_TRUE(seed.flush());
    ASSERT_EQ(seed.tempFile(), temp);
  }

  std::mt19937 rng(20240613);
  // Slow machines and sanitizer builds take longer per save: widen the window until saves land.
  int maxDelayUs = 6000;
  int previous = 0;
  int killedMidSave = 0;
  int advanced = 0;
  constexpr int rounds = 200;
  for (int round = 0; round < rounds; ++round) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
      PersistentStore child(file, [](std::string_view, std::string_view) {});
      for (int k = previous + 1;; ++k) {
        child.setInt("counter", k);
        child.setString("echo", std::to_string(k));
        child.setString("pad", pad(k));
        child.flush();
      }
    }
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxDelayUs)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own in round " << round;

    if (fs::exists(temp)) ++killedMidSave;  // loading removes it, so look first

    logs_.clear();
    PersistentStore loaded(file, sink());
    ASSERT_TRUE(logs_.empty()) << "round " << round << ": " << logText();
    const int counter = loaded.getInt("counter");
    ASSERT_GE(counter, previous) << "round " << round;
    ASSERT_EQ(loaded.getString("echo"), std::to_string(counter)) << "round " << round;
    ASSERT_EQ(loaded.getString("pad"), pad(counter)) << "round " << round;
    ASSERT_FALSE(fs::exists(withSuffix(file, ".corrupt-1")));
    if (counter > previous)
      ++advanced;
    else if (advanced == 0)
      maxDelayUs = std::min(maxDelayUs * 2, 400000);
    previous = counter;
  }
  EXPECT_GT(advanced, 0) << "the child never completed a save, so nothing was tested";
  EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save, so atomicity was not exercised";
  RecordProperty("rounds_killed_mid_save", killedMidSave);
  RecordProperty("rounds_with_new_content", advanced);
}

}  // namespace
