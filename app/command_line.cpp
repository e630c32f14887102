/*
 * Fills platform::Options from the program's arguments, or gives the first problem found as a
 * message. parseCommandLine walks the arguments once, with a small helper that takes the value
 * after an option, and checks values as they come. Only after the walk does it refuse combinations
 * and fill in defaults, so those rules do not depend on the order of the options. When it returns
 * false the options may be partly filled and are not meant for use.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "analytics/upload_protocol.h"

namespace app {

// The size range is written out here, whereas the --size error builds its own from platform's
// constants; a change to those has to be repeated in this text.
const char* const USAGE =
    "usage: coolfix [--content DIR] [--data-dir DIR] [--seed N] [--trace FILE|-] [--record FILE] [--size "
    "WxH] [--stats]\n"
    "               [--script FILE [--touch]] [--collector URL|none] [--ads fill|none|fail]\n"
    "       coolfix --headless [--script FILE|-] [--autoplay [--shots DIR]] [--soak ROUNDS] [--trace "
    "FILE|-]\n"
    "               [--data-dir DIR]\n"
    "               [--seed N] [--content DIR] [--size WxH] [--collector URL|none] [--ads fill|none|fail] "
    "[--stats]\n"
    "       coolfix --report DIR [--data-dir DIR]   (the analytics funnel as DIR/funnel.svg)\n"
    "--size WxH: the window's first size, headless the screenshots'; from 160x90 to 8192x8192\n";

namespace {

// Content next to the program's working folder, else the source tree it was built from.
std::string findContent() {
  // The path is relative to the working folder, and one known file stands for the whole folder, so
  // an unrelated folder named content is not taken.
  if (std::filesystem::exists("content/scenes/scenes.json")) return "content";
#ifdef COOLFIX_SOURCE_CONTENT
  return COOLFIX_SOURCE_CONTENT;
#else
  // With no source tree built in, the same relative path is returned although the check failed;
  // nothing is reported here.
  return "content";
#endif
}

}  // namespace

bool parseCommandLine(int argc, char** argv, platform::Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option. It is taken whatever it looks like, which lets a lone "-" through for --script and
    // --trace.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      // An empty folder or file would silently fall back to a default, the player's own data among them.
      if (out.empty()) {
        error = a + " needs a value, not an empty one";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--touch") {
      o.touch = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--soak") {
      if (!value(v)) return false;
      char* end = nullptr;
      const long long n = std::strtoll(v.c_str(), &end, 10);
      // *end must be the terminator, so "12x" is refused. A number too long for 64 bits comes back
      // as the largest or smallest value and fails the range, so errno is not needed. Zero is
      // refused because soakRounds at 0 means no soak.
      if (v.empty() || *end || n < 1 || n > 100000) {
        error = "--soak needs a number of rounds from 1 to 100000, not \"" + v + "\"";
        return false;
      }
      o.soakRounds = static_cast<int>(n);
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--shots") {
      if (!value(o.shotsDir)) return false;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--report") {
      if (!value(o.reportDir)) return false;
    } else if (a == "--collector") {
      if (!value(v)) return false;
      // An empty collector stands for none. The helper has already refused an empty argument, so
      // an empty v can only come from the word none, and the address check below lets it pass.
      if (v == "none") v.clear();
      if (const std::string why = analytics::checkUploadAddress(v); !v.empty() && !why.empty()) {
        error = "--collector needs an http:// or https:// address or none, not \"" + v + "\"";
        return false;
      }
      o.collector = v;
    } else if (a == "--ads") {
      // Left empty when the option is absent, which is how the default further down knows that
      // nobody asked.
      if (!value(o.ads)) return false;
      if (o.ads != "fill" && o.ads != "none" && o.ads != "fail") {
        error = "--ads needs fill, none or fail, not \"" + o.ads + "\"";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      // 64 bits wherever the program runs: a number past 32 bits is refused, never wrapped.
      errno = 0;
      const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus sign and negates in 64 bits: "-18446744073709551615" would come
      // back as 1, hence the search for '-'. The largest seed taken is 4294967295.
      if (v.empty() || *end || errno == ERANGE || n > 0xFFFFFFFFull || v.find('-') != std::string::npos) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return false;
      }
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--size") {
      if (!value(v)) return false;
      // Read as 64 bits and checked: sscanf's %d overflows on a long number.
      char* end = nullptr;
      errno = 0;
      const long long w = std::strtoll(v.c_str(), &end, 10);
      // For "1280x720" the first call stops at the x and the second reads 720 and leaves end at
      // the terminator. Without an x the height is 0, and any other leftover text makes *end
      // non-zero.
      const long long h = *end == 'x' ? std::strtoll(end + 1, &end, 10) : 0;
      // The upper limits are tested before the casts to int: 4294968576 would otherwise be cut
      // down to 1280. errno is cleared once for both numbers, as strtoll never resets it.
      if (v.empty() || *end || errno == ERANGE || w > platform::MAX_OUTPUT_SIDE ||
          h > platform::MAX_OUTPUT_SIDE ||
          !platform::outputSizeFits(static_cast<int>(w), static_cast<int>(h)) || w == 0) {
        error = "--size needs WIDTHxHEIGHT from " + std::to_string(platform::MIN_OUTPUT_W) + "x" +
                std::to_string(platform::MIN_OUTPUT_H) + " to " + std::to_string(platform::MAX_OUTPUT_SIDE) +
                "x" + std::to_string(platform::MAX_OUTPUT_SIDE) + ", like 1280x720, not \"" + v + "\"";
        return false;
      }
      o.windowW = static_cast<int>(w), o.windowH = static_cast<int>(h);
    } else if (a == "--help" || a == "-h") {
      // Ends the program at once, without looking at later arguments; a bad option before it is
      // reported instead.
      std::cout << USAGE;
      std::exit(0);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Each of these picks what the run is; two of them at once would leave one unsaid.
  if (!o.script.empty() && (o.autoplay || o.soakRounds)) {
    error = std::string(o.autoplay ? "--autoplay" : "--soak") +
            " plays its own rounds: it cannot take --script too";
    return false;
  }
  if (!o.reportDir.empty() && o.soakRounds) {
    error = "--report reads a data folder and plays nothing: it cannot take --soak too";
    return false;
  }
  // An empty string can only mean that the option was not given, since the helper refuses empty
  // values.
  if (o.contentDir.empty()) o.contentDir = findContent();
  if (o.dataDir.empty()) o.dataDir = platform::defaultDataDir();
  // Scripts written before the ads came keep their meaning, headless or in a window: no ad ever fills unless
  // asked. A player, and the bot playing as one, sees them fill.
  if (o.ads.empty())
    o.ads = (o.headless || !o.script.empty()) && !o.autoplay && !o.soakRounds ? "none" : "fill";
  // Tested after the loop, so --headless may stand before or after the options that need it.
  if (!o.headless && (o.autoplay || o.script == "-" || o.soakRounds)) {
    error = "--autoplay, --soak and --script - need --headless";
    return false;
  }
  return true;
}

}  // namespace app
