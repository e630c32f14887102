// Bad content and bad scripts, as a hostile tester makes them: each ends the run with its exit code and a
// message naming the file and place, never with a crash, a hang or a run reported as done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/wiring.h"
#include "platform/headless/headless_app.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, so a test can name a file in a data dir that does not exist yet.
// Whatever the file held before is replaced, and binary mode writes the text byte for byte.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// A file of that many bytes that takes no room on the disk.
void sparse(const fs::path& p, uint64_t bytes) {
  // Emptying the file first leaves none of its old bytes, so the whole length that truncate then
  // gives it is a hole that reads as zeros.
  write(p, "");
  // ASSERT in a helper returns from the helper alone. After a failure here the calling test is
  // marked failed but still goes on to its run.
  ASSERT_EQ(::truncate(p.c_str(), static_cast<off_t>(bytes)), 0) << p;
}

// Removes the path before making the new thing there: mkfifo, create_symlink and create_directory
// all refuse a path already taken by a regular file. `make` is handed the same path.
void replaceWith(const fs::path& p, const std::function<void(const fs::path&)>& make) {
  fs::remove(p);
  make(p);
}

// Builds a scene whose objects sit one inside another, `depth` of them. Each opens an object and
// an array, on top of the scene's own two, so depth 30 is 2 + 2 * 30 = 62 JSON levels. That stays
// under the parser's limit of 64 and reaches the rule on children, while depth 10,000 is stopped
// by the parser.
std::string nested(int depth) {
  std::string s = R"({"name":"Deep","objects":[)";
  for (int i = 0; i < depth; ++i) s += R"({"name":"n","children":[)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

// The main menu's file, which the splash opens after 6 s, made of the given objects.
std::string menu(const std::string& objects) {
  // `objects` is raw JSON, one object or several with commas between them. The first of them is
  // the /objects/0 that the expected messages name.
  return R"({"name":"MainMenu","objects":[)" + objects + "]}";
}

// A small picture whose root element carries `root`.
std::string svg(const std::string& root) {
  // `root` goes in as raw attributes. The rest of the picture is valid, so what a case tests is
  // the size the root declares, or fails to declare.
  return R"(<svg xmlns="http://www.w3.org/2000/svg" )" + root + R"(><rect width="10" height="10"/></svg>)";
}

// A copy of the game's content and a data dir in a temporary folder, spoiled by each case.
class HostileInputTest : public ::testing::Test {
 protected:
  // The test framework calls this before each test, and fresh() calls it again between cases. The
  // copy has no overwrite option, so it fails on files already there: the folder must be empty of
  // content first.
  void SetUp() override { fs::copy(COOLFIX_CONTENT, content(), fs::copy_options::recursive); }
  // Each case starts again from the game's own content and no data dir.
  void fresh() {
    // Empties the temporary folder but keeps the folder itself, which `root` made and still owns.
    // The last case's script, trace, data dir and screenshot go along with the spoiled content.
    for (const auto& e : fs::directory_iterator(root.path())) fs::remove_all(e.path());
    SetUp();
  }
  fs::path content() const { return root / "content"; }

  // Runs the script headless; returns the exit code and keeps what was said on stderr.
  int run(const std::string& script, std::string scriptPath = {}) {
    // With no path given, the text is written to script.txt and run from there. With a path,
    // `script` is ignored, which lets a test pass something that is not a script file at all.
    if (scriptPath.empty()) {
      scriptPath = (root / "script.txt").string();
      write(scriptPath, script);
    }
    // Content, data and trace all lie inside `root`, so a run touches neither the game's own
    // content nor a player's saves.
    platform::Options o;
    o.headless = true;
    o.script = scriptPath;
    o.contentDir = content().string();
    o.dataDir = data().string();
    o.trace = (root / "trace.jsonl").string();
    o.windowW = size.first, o.windowH = size.second;
    // Standard error is captured just around the run and taken back straight after, so `said`
    // holds this run's messages and none from an earlier one.
    testing::internal::CaptureStderr();
    // The game runs inside the test's own process, so a crash or a hang would take the test
    // program with it. The codes these tests expect are 0 for done, 1 for an expectation that
    // failed, 2 for bad usage or a bad script, and 3 for content, saves or screenshots that
    // failed.
    int rc = headless::runHeadless(o, app::game());
    said = testing::internal::GetCapturedStderr();
    // Read after the run has returned. If no trace was written, the stream yields nothing and
    // `traced` becomes empty instead of keeping the previous run's text.
    std::ifstream t(o.trace);
    traced.assign(std::istreambuf_iterator<char>(t), {});
    return rc;
  }
  // The fixture does not create this folder. A case that puts something in it must make it first,
  // either directly or through write().
  fs::path data() const { return root / "data"; }

  testing_support::TempDir root{"coolfix-hostile"};
  std::string said, traced;
  std::pair<int, int> size{0, 0};  // the screenshots'; 0 x 0 the default
};

TEST_F(HostileInputTest, ABrokenSceneReachedLaterEndsTheRunWithExit3AndSaysWhere) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& menuFile)> spoil;
    const char* says;
  };
  // Each `says` is a fragment looked for in the error output. It pins the file or the JSON path
  // together with the rule that was broken, so rewording a message or moving a limit in the loader
  // means changing it here too.
  const Case cases[] = {
      {"a folder", [](const fs::path& f) { replaceWith(f, [](auto& p) { fs::create_directory(p); }); },
       "main_menu.json: is a folder"},
      {"a pipe", [](const fs::path& f) { replaceWith(f, [](auto& p) { ::mkfifo(p.c_str(), 0644); }); },
       "main_menu.json: is not a regular file"},
      {"an endless device",
       [](const fs::path& f) { replaceWith(f, [](auto& p) { fs::create_symlink("/dev/zero", p); }); },
       "main_menu.json: is not a regular file"},
      {"empty", [](const fs::path& f) { write(f, ""); }, "main_menu.json: is not valid JSON"},
      {"nested 10,000 deep", [](const fs::path& f) { write(f, nested(10000)); }, "deeper than 64 levels"},
      {"children 30 deep", [](const fs::path& f) { write(f, nested(30)); },
       "children nested at most 24 deep"},
      {"a pool of two billion particles",
       [](const fs::path& f) { write(f, menu(R"({"name":"P","particles":{"max":2147483647}})")); },
       "/objects/0/particles/max: expected a whole number from 1 to 10000"},
      {"particles at two billion a second",
       [](const fs::path& f) { write(f, menu(R"({"name":"P","particles":{"rate":2e9}})")); },
       "/objects/0/particles/rate: expected a number from"},
      {"a burst of two billion",
       [](const fs::path& f) { write(f, menu(R"({"name":"P","particles":{"burst":2000000000}})")); },
       "/objects/0/particles/burst: expected a whole number from 0 to 10000"},
      {"a sorting order of 2^64-1",
       [](const fs::path& f) {
         // The value fits an unsigned 64-bit integer but no signed one. Cast to an int it would
         // turn into -1, a believable sorting order, so it has to be refused before any narrowing.
         write(f, menu(R"({"name":"S","sprite":{"image":"Arrow","sorting":18446744073709551615}})"));
       },
       "/objects/0/sprite/sorting: expected a whole number"},
      {"a spot wiped by a tool a million units wide",
       [](const fs::path& f) {
         write(f, menu(R"({"name":"S","sprite":{"image":"Arrow","reveal":{"by":"Cloth","radius":1e6}}})"));
       },
       "/objects/0/sprite/reveal/radius: expected a number from 0.01 to 10"},
      {"a number too large for a float",
       [](const fs::path& f) { write(f, menu(R"({"name":"S","pos":[1e39,0,0]})")); },
       "/objects/0/pos/0: expected a number"},
      {"an unknown script type",
       [](const fs::path& f) { write(f, menu(R"({"name":"S","scripts":["NoSuchScript"]})")); },
       "expected a known script type, not \"NoSuchScript\""},
      {"an object scaled 30 times",
       [](const fs::path& f) { write(f, menu(R"({"name":"S","scale":30,"sprite":{"image":"Arrow"}})")); },
       "/objects/0/scale: expected a number from -10 to 10"},
      {"an object scaled 30 times across",
       [](const fs::path& f) {
         // The same limit as for a single number, but the path now ends in the index of the
         // component at fault: /scale/0 and not /scale.
         write(f, menu(R"({"name":"S","scale":[30,1,1],"sprite":{"image":"Arrow"}})"));
       },
       "/objects/0/scale/0: expected a number from -10 to 10"},
      {"a camera zoomed 30 times",
       [](const fs::path& f) { write(f, menu(R"({"name":"Main Camera","camera":{"zoom":30}})")); },
       "/objects/0/camera/zoom: expected a number from 0.1 to 6"},
      {"a camera a tenth of a unit high",
       [](const fs::path& f) { write(f, menu(R"({"name":"Main Camera","camera":{"halfHeight":0.1}})")); },
       "/objects/0/camera/halfHeight: expected a number from 0.5 to 1000"},
      {"a camera zoomed past the least half height",
       [](const fs::path& f) {
         // Each value is within its own range, 1 within 0.5 to 1000 and 4 within 0.1 to 6.
         // Together they leave a half height of 1 / 4 = 0.25, under the least of 0.5, so the pair
         // needs a check of its own.
         write(f, menu(R"({"name":"Main Camera","camera":{"halfHeight":1,"zoom":4}})"));
       },
       "/objects/0/camera/zoom: expected a zoom that leaves at least 0.5 units of half height"},
      {"a sound with no recipe",
       [](const fs::path& f) { write(f, menu(R"({"name":"S","sound":{"clip":"nothing"}})")); },
       "nothing.json: cannot be read"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Needed before each case: the one before may have left a folder, a pipe or a link where the
    // menu's file belongs, and a later write would fail on it or go through it.
    fresh();
    k.spoil(content() / "scenes/main_menu.json");
    EXPECT_EQ(run("wait 8\nexpect scene 14\n"), 3) << said;
    EXPECT_NE(said.find("line 1: content error:"), std::string::npos) << said;
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
  }
}

TEST_F(HostileInputTest, ATapOnAButtonNamingAnUnknownStepEndsTheRunWithExit3) {
  write(content() / "scenes/main_menu.json", menu(R"({"name":"Main Camera","camera":{}},
                {"name":"B","collider":{"box":[2,2]},"button":{"target":"B","step":"noSuchStep"}})"));
  EXPECT_EQ(run("wait 8\ntap B\nwait 1\n"), 3) << said;
  EXPECT_NE(said.find("line 2: content error: no step named \"noSuchStep\""), std::string::npos) << said;
}

TEST_F(HostileInputTest, ABrokenSceneTableOrFirstSceneStopsTheStartWithExit3) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& content)> spoil;
    const char* says;
  };
  auto table = [](const std::string& entry) {
    // A sound first entry for the splash, then the case's own entry, which is therefore /scenes/1
    // in the messages.
    return R"({"scenes":[{"index":0,"name":"Splash","file":"splash.json"},)" + entry + "]}";
  };
  const Case cases[] = {
      {"a file name that is a number",
       [&](const fs::path& c) {
         write(c / "scenes/scenes.json", table(R"({"index":14,"name":"MainMenu","file":5})"));
       },
       "/scenes/1/file: expected the scene file's name"},
      {"an index past any scene",
       [&](const fs::path& c) {
         // 4294967299 is 2^32 + 3. Cut to 32 bits it would become 3 and pass for an ordinary
         // index.
         write(c / "scenes/scenes.json", table(R"({"index":4294967299,"name":"X","file":"x.json"})"));
       },
       "/scenes/1/index: expected a whole number from 0 to 9999"},
      {"a table that is a folder",
       [](const fs::path& c) {
         replaceWith(c / "scenes/scenes.json", [](auto& p) { fs::create_directory(p); });
       },
       "scenes.json: is a folder"},
      {"a splash that is not JSON", [](const fs::path& c) { write(c / "scenes/splash.json", "{\"name\": "); },
       "splash.json: is not valid JSON"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh();
    k.spoil(content());
    // One frame is enough, because the table and the first scene are read at the start. No script
    // line is expected in the message, unlike for a menu that breaks during a wait.
    EXPECT_EQ(run("frames 1\n"), 3) << said;
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
  }
}

TEST_F(HostileInputTest, ABrokenConfigFileEndsTheRunWithExit3InsteadOfHangingOrBeingReadWhole) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(const fs::path& config)> spoil;
    const char* says;
  };
  // Opening a pipe for reading blocks until something opens it for writing, and nothing here does.
  // The game therefore has to look at the kind of file before it opens it.
  auto pipe = [](const fs::path& f) { replaceWith(f, [](auto& p) { ::mkfifo(p.c_str(), 0644); }); };
  // The ads cases go from the outside in: the kind of file, its size, its syntax, the type of its
  // root, then its fields. The 120 MB files are sparse, 120 * 2^20 bytes of zeros, so they cost a
  // reader memory but the disk almost nothing.
  const Case cases[] = {
      {"ads: a pipe", "ads.json", pipe, "ads.json: is not a regular file"},
      {"ads: 120 MB", "ads.json", [](const fs::path& f) { sparse(f, 120u << 20); },
       "ads.json: is larger than"},
      {"ads: not JSON", "ads.json", [](const fs::path& f) { write(f, "units: none"); },
       "ads.json: is not valid JSON"},
      {"ads: an array", "ads.json", [](const fs::path& f) { write(f, "[]"); },
       "ads.json: /: expected a JSON object"},
      {"ads: no profiles", "ads.json", [](const fs::path& f) { write(f, "{}"); },
       "ads.json: /profiles: expected"},
      {"ads: a unit of a bogus format", "ads.json",
       [](const fs::path& f) {
         write(f, R"({"units":{"u":{"format":"poster","tier":"high"}},"profiles":{}})");
       },
       "ads.json: /units/u: expected"},
      {"ads: a format that is a number", "ads.json",
       [](const fs::path& f) { write(f, R"({"units":{"u":{"format":7,"tier":"high"}},"profiles":{}})"); },
       "ads.json: /units/u: expected"},
      {"game: a pipe", "game.json", pipe, "game.json: is not a regular file"},
      {"game: 120 MB", "game.json", [](const fs::path& f) { sparse(f, 120u << 20); },
       "game.json: is larger than"},
      {"game: not JSON", "game.json", [](const fs::path& f) { write(f, "{\"packageId\": "); },
       "game.json: is not valid JSON"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh();
    k.spoil(content() / "config" / k.file);
    // A steady clock, so a change of the system's time during the run cannot upset the
    // measurement.
    const auto began = std::chrono::steady_clock::now();
    // The game's settings are read when the player asks to rate it.
    EXPECT_EQ(run("wait 8\ncall MainMenu clickRate\nframes 1\n"), 3) << said;
    // Checked after run() has returned, so it catches a file read slowly or in full. A read
    // blocked for good would never get this far and would show as a test that does not end.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    EXPECT_NE(said.find("content error:"), std::string::npos) << said;
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
  }
}

TEST_F(HostileInputTest, AnImageThatCannotBeReadFailsItsScreenshotWithExit3) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& image)> spoil;
    const char* says;
  };
  // The declared size matters, not the file's: 30000 x 30000 px at four bytes a pixel would be 3.6
  // GB from a file of about a hundred bytes. The size may come from width and height or from the
  // viewBox alone, and 3e9 is past the largest int, 2147483647, so it must be compared before it
  // is converted.
  const Case cases[] = {
      {"empty", [](const fs::path& f) { write(f, ""); }, "splash_bg.svg: is empty"},
      {"an endless device",
       [](const fs::path& f) { replaceWith(f, [](auto& p) { fs::create_symlink("/dev/zero", p); }); },
       "splash_bg.svg: is not a regular file"},
      {"not an image", [](const fs::path& f) { write(f, "this is no picture"); },
       "splash_bg.svg: does not give its size"},
      {"30000 px square, in 100 bytes",
       [](const fs::path& f) { write(f, svg(R"(width="30000" height="30000")")); },
       "splash_bg.svg: declares a size of 30000 x 30000 px; a picture is at most 8192 px a side"},
      {"40000 px square by its viewBox alone",
       [](const fs::path& f) { write(f, svg(R"(viewBox="0 0 40000 40000")")); },
       "splash_bg.svg: declares a size of 40000 x 40000 px"},
      {"3e9 px wide, past an int", [](const fs::path& f) { write(f, svg(R"(width="3e9" height="100")")); },
       "splash_bg.svg: declares a size of 3e+09 x 100 px"},
      {"a size in percent", [](const fs::path& f) { write(f, svg(R"(width="100%" height="100%")")); },
       "splash_bg.svg: does not give its size in a form the game reads"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh();
    k.spoil(content() / "images/splash_bg.svg");
    // The script stays on the splash, whose background is the spoiled picture, and the screenshot
    // is what has to draw it.
    EXPECT_EQ(run("frames 2\nscreenshot " + (root / "shot.png").string() + "\n"), 3) << said;
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
  }
}

// Pictures far larger than the view, or far off it, are drawn from what the view can show: no raster of
// gigabytes, no coordinate past an int (the sanitizer build checks float-to-int casts).
TEST_F(HostileInputTest, PicturesFarLargerOrFarOffTheViewAreShotInBoundedMemory) {
  // Each value passes the loader by itself. The two scales of 10 multiply to 100, which makes a
  // picture of 1000 units 100,000 units wide, and -3e38 is just inside a float's range of about
  // 3.4e38, so any further scaling to pixels may leave it.
  write(content() / "scenes/main_menu.json", menu(R"({"name":"Main Camera","camera":{}},
                {"name":"Large","scale":10,"children":[{"name":"Larger","scale":10,
                  "sprite":{"image":"splash_bg","size":[1000,1000]}}]},
                {"name":"Far","pos":[2e7,-3e38,0],"sprite":{"image":"Arrow"}},
                {"name":"Tall","text":{"text":"Coolfix","size":1e30}})"));
  // 6.5 s is past the splash's 6 s, and the check for scene 14 makes sure the screenshot is of
  // this menu and not of the splash.
  EXPECT_EQ(run("wait 6.5\nexpect scene 14\nscreenshot " + (root / "shot.png").string() + "\n"), 0) << said;
  EXPECT_TRUE(fs::exists(root / "shot.png"));
}

TEST_F(HostileInputTest, AScreenshotSizePastTheLargestIsAUsageError) {
  // 8193 on one side alone is enough to be refused, and 100x50 is under the least on both sides.
  // At four bytes a pixel 20000 x 20000 is 1.6 GB, which an int still holds, while 40000 x 40000
  // is 6.4 GB, which overflows one.
  const std::pair<int, int> cases[] = {{20000, 20000}, {40000, 40000}, {8193, 720}, {1280, 8193}, {100, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "x" + std::to_string(c.second));
    size = c;
    EXPECT_EQ(run("frames 1\nscreenshot " + (root / "shot.png").string() + "\n"), 2) << said;
    EXPECT_NE(said.find("is past 8192x8192 or under 160x90"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(root / "shot.png"));
  }
  // The limit itself is allowed. The script takes no screenshot, so no picture of that size is
  // drawn here.
  size = {8192, 8192};
  EXPECT_EQ(run("frames 1\n"), 0) << said;
}

TEST_F(HostileInputTest, BadScriptsEndWithExit2AndTheirLineBeforeAnythingRuns) {
  struct Case {
    const char* script;
    int code;
    const char* says;
  };
  // Most of these fail while the script is parsed, even when the lines before the bad one are
  // good. 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits. The screenshot and the quit show
  // up only when the run gets to them. The byte order mark is a literal of its own because the f
  // of "frames" is a hex digit and would otherwise be read as part of the \xBF escape.
  const Case cases[] = {
      {"frames 2\nframes 999999999999\n", 2, "line 2: usage: frames N"},
      {"wait 1e9\n", 2, "line 1: usage: wait SECONDS"},
      {"move 0 0 1e9\n", 2, "line 1: usage: move X Y [SECONDS]"},
      {"frames 1\nwait -1\n", 2, "line 2: usage: wait SECONDS"},
      {"frames 1\nmove 0 0 -1\n", 2, "line 2: usage: move X Y [SECONDS]"},
      {"pref coins 99999999999\n", 2, "line 1: usage: pref KEY INT"},
      {"call Arrow Start 4294967297\n", 2, "line 1: usage: call NAME STEP [INT]"},
      {"expect Arrow x abc\n", 2, "line 1: expect NAME x takes a number"},
      {"expect Arrow active maybe\n", 2, "line 1: expect NAME active takes true, false or null"},
      {"expect pref coins many\n", 2, "line 1: expect pref KEY INT|\"TEXT\""},
      {"frames 1\nscreenshot /proc/no/such/dir/shot.png\n", 3, "line 2: could not write the screenshot"},
      // What follows the game's quit cannot run, so its checks cannot pass either.
      {"wait 6.1\nback\nwait 1.6\ntap Yes\nexpect scene 99\n", 2, "line 5: the game quit at line 4"},
      // An editor's UTF-8 mark reads as nothing.
      {"\xEF\xBB\xBF"
       "frames 1\nexpect scene Splash\n",
       0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.script);
    EXPECT_EQ(run(k.script), k.code) << said;
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
  }
  fs::create_directory(root / "a-folder");
  // Linux lets a folder be opened for reading and fails only at the first read, so without a check
  // of its own it could pass for an empty script.
  EXPECT_EQ(run("", (root / "a-folder").string()), 2);
  EXPECT_NE(said.find("a-folder: is a folder"), std::string::npos) << said;
}

// An empty value or two options that each pick what the run is are refused before anything runs.
TEST(HostileCommandLine, EmptyValuesAndOptionsThatPickTwoRunsAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--data-dir", ""}, "--data-dir needs a value, not an empty one"},
      {{"--headless", "--content", ""}, "--content needs a value, not an empty one"},
      {{"--report", ""}, "--report needs a value, not an empty one"},
      {{"--headless", "--trace", ""}, "--trace needs a value, not an empty one"},
      {{"--headless", "--autoplay", "--script", "s.txt"}, "--autoplay plays its own rounds"},
      {{"--headless", "--soak", "1", "--script", "s.txt"}, "--soak plays its own rounds"},
      {{"--report", "r", "--soak", "1"}, "--report reads a data folder and plays nothing"},
  };
  for (const Case& c : cases) {
    // The first word stands for the program's name, as in main's argv, so the options start at
    // index 1.
    std::vector<std::string> words{"coolfix"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.says);
    // The pointers lead into the strings of `words`, so they are taken once that vector is
    // complete. Adding a word afterwards could move the strings and leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    platform::Options o;
    std::string error;
    // The refusal is parseCommandLine's return value together with a message in `error`. No game
    // is started in this test.
    EXPECT_FALSE(app::parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(HostileInputTest, ASaveThatCannotBeWrittenEndsTheRunWithExit3AndThePlayGoesOn) {
  // Saves, and analytics alone: what never gets past another writer's lock is no run done.
  for (const char* script : {"frames 2\npref coins 2\nframes 1\nexpect pref coins 2\n", "frames 3\n"}) {
    SCOPED_TRACE(script);
    fresh();
    // A good run first, so that the database exists and holds coins 1. The last run of the loop
    // compares against that value.
    ASSERT_EQ(run("frames 2\npref coins 1\nframes 1\n"), 0) << said;
    // Another writer holds the database, so every save of this run waits and none goes in.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data() / "coolfix.db").c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first statement
    // that needs it. The lock belongs to this connection, so it keeps the game's own connection
    // out even though both are in one process.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A failed expectation would give 1. Getting 3 from the first script therefore also shows that
    // its check of coins 2 passed: play went on with the new value in memory though it never
    // reached the disk.
    EXPECT_EQ(run(script), 3) << said;
    EXPECT_NE(said.find("the game could not be saved to"), std::string::npos) << said;
    EXPECT_NE(said.find("stayed locked by another program"), std::string::npos) << said;
    // The lock must be gone before the next run, which opens the same database and has to end with
    // 0.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Nothing half-written: the store holds what the last good run saved.
    EXPECT_EQ(run("frames 1\nexpect pref coins 1\n"), 0) << said;
  }
}

TEST_F(HostileInputTest, SavesAndOldFilesThatAreNotWhatTheySeemStartTheGameFromDefaultsWithAnErrorLine) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& data)> spoil;
    const char* says;
  };
  // Each case puts one thing into an otherwise empty data dir. The sizes are sparse or small, and
  // the ull suffixes are needed: 5 * 2^30 is 5368709120, more than 32 bits hold.
  const Case cases[] = {
      {"the database is a pipe", [](const fs::path& d) { ::mkfifo((d / "coolfix.db").c_str(), 0644); },
       "coolfix.db is not a regular file; moved aside"},
      {"the database is an endless device",
       [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "coolfix.db"); },
       "coolfix.db is not a regular file; moved aside"},
      {"the database is a folder", [](const fs::path& d) { fs::create_directory(d / "coolfix.db"); },
       "coolfix.db is not a regular file; moved aside"},
      {"its journal is a pipe", [](const fs::path& d) { ::mkfifo((d / "coolfix.db-wal").c_str(), 0644); },
       "coolfix.db-wal is not a regular file; removed"},
      {"an old save that is an endless device",
       [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "prefs.json"); },
       "prefs.json cannot be read (is not a regular file)"},
      {"an old save that is a pipe", [](const fs::path& d) { ::mkfifo((d / "prefs.json").c_str(), 0644); },
       "prefs.json cannot be read (is not a regular file)"},
      {"an old save of 2 MB", [](const fs::path& d) { write(d / "prefs.json", std::string(2u << 20, '{')); },
       "prefs.json cannot be read (is larger than"},
      {"an old save of 5 GB", [](const fs::path& d) { sparse(d / "prefs.json", 5ull << 30); },
       "prefs.json cannot be read (is larger than"},
      {"a database of 3 GB", [](const fs::path& d) { sparse(d / "coolfix.db", 3ull << 30); },
       "coolfix.db is far too large; moved aside"},
      {"an old event log that is a pipe",
       [](const fs::path& d) { ::mkfifo((d / "events.jsonl").c_str(), 0644); },
       "events.jsonl cannot be read (is not a regular file)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fresh();
    // fresh() has removed the data dir, and neither mkfifo nor create_symlink makes missing parent
    // folders.
    fs::create_directories(data());
    k.spoil(data());
    // Bad saves differ from bad content: the run must still end with 0, and a preference set after
    // the bad start must read back. The loss shows only in the message checked next.
    EXPECT_EQ(run("frames 2\npref coins 3\nframes 1\nexpect pref coins 3\n"), 0) << said;
    EXPECT_NE(said.find(k.says), std::string::npos) << said;
  }
}

TEST_F(HostileInputTest, AHugeOldEventLogWithATornTailIsTakenInBoundedMemoryFromItsNewestPart) {
  fs::create_directories(data());
  {
    // The inner block closes the stream, so the whole log is on disk before the game reads it.
    std::ofstream log(data() / "events.jsonl", std::ios::binary);
    const std::string line = R"({"name":"Level_Start_MainMEnu","time":1700000000.5,"session":"old"})"
                             "\n";
    // A line is 68 bytes with its newline, so the loop stops after 61,681 lines, at 4,194,308
    // bytes, just past 4 MiB.
    for (size_t written = 0; written < (4u << 20); written += line.size()) log << line;
    // The last line ends inside a string, with no newline, as a write cut short would leave it. It
    // is the unreadable line that the trace reports.
    log << R"({"name":"torn)";
  }
  EXPECT_EQ(run("frames 2\n"), 0) << said;
  // These notes are looked for in the trace, not on standard error: leaving out old events is
  // recorded, but the run still counts as done.
  EXPECT_NE(traced.find("its oldest part, past what the queue keeps, left out"), std::string::npos);
  EXPECT_NE(traced.find("1 unreadable lines skipped"), std::string::npos);
  // The log is expected under a new name once it has been taken in.
  EXPECT_TRUE(fs::exists(data() / "events.jsonl.imported"));
}

// The browser build's time_t is 32 bits: no file there can be dated past 2038.
#ifndef __EMSCRIPTEN__
// Past 2038 a 32-bit time no longer holds a file's date, and the files must still be read.
TEST_F(HostileInputTest, ContentAndAnOldSaveDatedPast2038AreReadAsAnyOther) {
  write(data() / "prefs.json", R"({"version":1,"ints":{"coins":7},"strings":{}})");
  // 2208988800 is the start of 2040 in UTC, past 2147483647, the last second a signed 32-bit time
  // can hold. The two entries are the access time and the modification time.
  const timespec in2040[2] = {{2208988800, 0}, {2208988800, 0}};
  // Folders inside the two trees get the date as well as files. This comes after the old save is
  // written, since writing it would set its date back to now.
  for (const fs::path& top : {content(), data()})
    for (const auto& e : fs::recursive_directory_iterator(top))
      ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), in2040, 0), 0) << e.path();
  // By 6.1 s both the splash and the menu have been read from files with the late date, and coins
  // 7 can only have come from the old save.
  EXPECT_EQ(run("wait 6.1\nexpect scene MainMenu\nexpect pref coins 7\n"), 0) << said;
}
#endif

TEST_F(HostileInputTest, QuotedNamesReachObjectsWithSpacesInThem) {
  EXPECT_EQ(run("frames 1\nprint \"Main Camera\"\nexpect \"Main Camera\" active true\n"), 0) << said;
  // The same name with the opposite expectation must give 1. That shows the quoted name is really
  // looked up and compared, and that the 0 above does not come from a line that was skipped.
  EXPECT_EQ(run("frames 1\nexpect \"Main Camera\" active false\n"), 1) << said;
}

}  // namespace
