// coolfix: the game in a window, or headless from a driver script (the test bed and the bot).
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "analytics/funnel_report.h"
#include "analytics/uploader.h"
#include "platform/drawing.h"
#include "platform/headless/driver.h"
#include "platform/headless/headless_app.h"
#include "platform/headless/soak.h"
#include "platform/options.h"

namespace {

constexpr const char* USAGE =
    "usage: coolfix [--content DIR] [--data-dir DIR] [--seed N] [--trace FILE|-] [--record FILE] [--size "
    "WxH] [--stats]\n"
    "               [--script FILE] [--collector URL|none] [--ads fill|none|fail]\n"
    "       coolfix --headless [--script FILE|-] [--autoplay [--shots DIR]] [--soak ROUNDS] [--trace "
    "FILE|-]\n"
    "               [--data-dir DIR]\n"
    "               [--seed N] [--content DIR] [--size WxH] [--collector URL|none] [--ads fill|none|fail] "
    "[--stats]\n"
    "       coolfix --report DIR [--data-dir DIR]   (the analytics funnel as DIR/funnel.svg)\n";

// Content next to the program's working folder, else the source tree it was built from.
std::string findContent() {
  if (std::filesystem::exists("content/scenes/scenes.json")) return "content";
#ifdef COOLFIX_SOURCE_CONTENT
  return COOLFIX_SOURCE_CONTENT;
#else
  return "content";
#endif
}

// Options are read left to right into `o`, so a repeated one overwrites the earlier value. False
// comes back with `error` filled at the first bad argument. Defaults and the check of options
// against each other wait until after the loop, which keeps the order of arguments from mattering
// there.
bool parse(int argc, char** argv, platform::Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument by advancing the loop's own `i`, so the loop never sees it as an
    // option. It is taken whatever it looks like: `--trace --stats` traces to a file named
    // "--stats" and leaves stats off.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--soak") {
      if (!value(v)) return false;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // `*end` catches text after the digits, as in "12x". An empty value leaves `*end` at the
      // terminator, so it needs its own test. A number too large for long is clamped by strtol and
      // then fails the upper bound.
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
      // "none" is stored as an empty string, which still sets the optional: that is how it differs
      // from leaving the option out, where the content's own collector applies.
      if (v == "none") v.clear();
      // An empty value passes whatever the address check says of it; for any other, a non-empty
      // `why` refuses it.
      if (const std::string why = analytics::Uploader::checkAddress(v); !v.empty() && !why.empty()) {
        error = "--collector needs an http:// or https:// address or none, not \"" + v + "\"";
        return false;
      }
      o.collector = v;
    } else if (a == "--ads") {
      if (!value(o.ads)) return false;
      if (o.ads != "fill" && o.ads != "none" && o.ads != "fail") {
        error = "--ads needs fill, none or fail, not \"" + o.ads + "\"";
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      unsigned long n = std::strtoul(v.c_str(), &end, 10);
      // The upper bound keeps the cast to 32 bits from cutting the number: with a 64-bit long,
      // 4294967295 is taken and 4294967296 refused.
      if (v.empty() || *end || n > 0xFFFFFFFFul) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return false;
      }
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--size") {
      if (!value(v)) return false;
      // The sides are compared only once both have been read: "1280x" converts one number and is
      // refused, and so is 159x90.
      if (std::sscanf(v.c_str(), "%dx%d", &o.windowW, &o.windowH) != 2 || o.windowW < 160 || o.windowH < 90) {
        error = "--size needs WIDTHxHEIGHT, like 1280x720, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--help" || a == "-h") {
      std::cout << USAGE;
      // Help ends the program with success at once, leaving later arguments unread; a bad option
      // before it has already returned an error.
      std::exit(0);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (o.contentDir.empty()) o.contentDir = findContent();
  if (o.dataDir.empty()) o.dataDir = platform::defaultDataDir();
  // Scripts written before the ads came keep their meaning, headless or in a window: no ad ever fills unless
  // asked. A player, and the bot playing as one, sees them fill.
  if (o.ads.empty())
    o.ads = (o.headless || !o.script.empty()) && !o.autoplay && !o.soakRounds ? "none" : "fill";
  // None of these options switches headless on by itself, so `--soak 5` alone is refused here,
  // while `--soak 5 --headless` passes in either order.
  if (!o.headless && (o.autoplay || o.script == "-" || o.soakRounds)) {
    error = "--autoplay, --soak and --script - need --headless";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Options o;
  std::string error;
  if (!parse(argc, argv, o, error)) {
    std::cerr << "coolfix: " << error << '\n' << USAGE;
    return headless::EXIT_USAGE;
  }
  // The modes are tried from the most specific down, and the first that matches decides the exit
  // code. A report therefore wins over any other mode given with it.
  if (!o.reportDir.empty()) return analytics::writeFunnelReport(o.dataDir, o.reportDir);
  // Must come before the plain headless run: parse lets rounds through only together with
  // `headless`, so the next line would otherwise take every soak.
  if (o.soakRounds) return headless::runSoak(o, o.soakRounds);
  if (o.headless) return headless::runHeadless(o);
  // Drawing is asked for only once a window is certain, so reports and headless runs return
  // without it.
  const platform::Drawing* d = platform::drawing(error);
  if (!d) {
    std::cerr << "coolfix: " << error << '\n';
    return headless::EXIT_CONTENT;
  }
  return d->runWindow(o);
}
