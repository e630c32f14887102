/*
 * Runs a text script against the game world with no window. parseLine() splits a line into words
 * and has checkCommand() validate them; Driver::run() then carries the command out, mostly by
 * setting input fields and stepping frames of fixed length. The execution code indexes and
 * converts arguments without checking them again, so a command must have passed checkCommand()
 * first. RecordingSink keeps the trace lines that `expect` looks up, and `expect then` moves a
 * cursor through them, so the order of those commands matters.
 */
#include "platform/headless/driver.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "ads/ad_screen.h"
#include "ads/network_config.h"
#include "engine/behaviour.h"

namespace headless {
namespace {

constexpr float DT = 1.0f / 60.0f;

// The whole text has to be a number: "1.5x" is refused because parsing stops before the end, and
// "inf", "nan" or a value too big for a float because it is not finite. `out` is written even when
// the answer is false.
bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool toInt(const std::string& s, long& out) {
  char* end = nullptr;
  // strtol reports overflow only through errno and never clears it, so an old ERANGE would
  // otherwise refuse a good number.
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end == s.c_str() + s.size() && errno != ERANGE;
}

// Longer than any session a script needs; a bigger number is a typo that would otherwise wrap or hang.
constexpr long MAX_FRAMES = 60L * 60 * 60 * 24;
// At 60 frames a second this is 86400 * 60 = 5184000 frames, the same ceiling as MAX_FRAMES, and
// it fits the int that framesFor() returns.
constexpr float MAX_SECONDS = 60.0f * 60 * 24;

bool toCount(const std::string& s, long& out) {
  return toInt(s, out) && out >= 0 && out <= MAX_FRAMES;
}
bool toSeconds(const std::string& s, float& out) {
  return toFloat(s, out) && out >= 0 && out <= MAX_SECONDS;
}
// Used for preferences, which are stored as int, so that the later cast from long cannot change
// the value.
bool toInt32(const std::string& s, long& out) {
  return toInt(s, out) && out >= INT32_MIN && out <= INT32_MAX;
}

// A name may be quoted, so that names with spaces ("Main Camera") can be written.
std::string unquote(const std::string& s) {
  return s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s;
}

// Rounds to the nearest frame: 0.5 s is 30 frames, 0.01 s is 1 and 0.008 s is none. Callers that
// need at least one step raise the result to 1 themselves.
int framesFor(float seconds) {
  return std::max(0, static_cast<int>(std::lround(seconds * 60.0f)));
}

std::string fmt(double v) {
  std::string s;
  engine::Trace::appendNumber(s, v);
  return s;
}

std::string vec(engine::Vec3 v) {
  return "[" + fmt(v.x) + "," + fmt(v.y) + "," + fmt(v.z) + "]";
}

}  // namespace

namespace {
// The key an ad line is known by in scripts: "FORMAT TIER|NETWORK ACTION", or "NETWORK ACTION" for a
// network-wide step.
std::string adKey(const nlohmann::json& j) {
  std::string key;
  // Adds one field, with a space before it unless it is the first. A field that is absent or not a
  // string is skipped without leaving a double space, which is how a line without a format becomes
  // "NETWORK ACTION".
  auto add = [&](const char* field) {
    auto it = j.find(field);
    if (it == j.end() || !it->is_string()) return;
    if (!key.empty()) key += ' ';
    key += it->get<std::string>();
  };
  add("format");
  add(j.contains("tier") ? "tier" : "network");
  add("action");
  return key;
}
}  // namespace

void RecordingSink::line(std::string_view json) {
  // Finds the type by searching the text, so the full parse can wait until a script asks. The
  // search goes on past a "type" key with another value, so the key may stand anywhere in the
  // line.
  auto typeIs = [&](std::string_view quotedType) {
    constexpr std::string_view KEY = "\"type\":";
    for (size_t at = json.find(KEY); at != std::string_view::npos; at = json.find(KEY, at + 1))
      if (json.substr(at + KEY.size()).starts_with(quotedType)) return true;
    return false;
  };
  std::optional<Kind> kind;
  if (typeIs("\"analytics\""))
    kind = Event;
  else if (typeIs("\"log\""))
    kind = Log;
  else if (typeIs("\"ad\""))
    kind = Ad;
  // Other types are forwarded below but not kept, so no expectation can find them.
  if (kind) lines_.emplace_back(*kind, json);
  if (out_) {
    out_->write(json.data(), static_cast<std::streamsize>(json.size()));
    out_->put('\n');
  }
}

// Picks up at read_, so each kept line is parsed once however many expectations follow. It is
// const because saw() and find() are, and what it fills is only a cache of lines_.
void RecordingSink::readNewLines() const {
  for (; read_ < lines_.size(); ++read_) {
    const auto& [kind, json] = lines_[read_];
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object, and
    // the key stays empty.
    auto j = nlohmann::json::parse(json, nullptr, false);
    std::string key;
    if (j.is_object()) {
      if (kind == Event)
        key = j.value("name", "");
      else if (kind == Log)
        key = j.value("text", "");
      else
        key = adKey(j);
    }
    seen_[kind].insert(key);
    order_.emplace_back(kind, std::move(key));
  }
}

bool RecordingSink::saw(Kind kind, const std::string& key) const {
  readNewLines();
  return seen_[kind].count(key) != 0;
}

size_t RecordingSink::find(Kind kind, const std::string& key, size_t from) const {
  readNewLines();
  // Returning the index plus one leaves 0 free for "none" and makes the result the right `from`
  // for the next search: a match at index 4 returns 5, so the same line is not matched twice.
  for (size_t i = from; i < order_.size(); ++i)
    if (order_[i].first == kind && order_[i].second == key) return i + 1;
  return 0;
}

void RecordingSink::flush() {
  if (out_) out_->flush();
}

// Nothing is returned both for a line with no command and for a bad one. Only a bad one writes
// `error`, which is not cleared here, so the caller should pass it in empty to tell the two apart.
std::optional<Command> parseLine(const std::string& text, int line, std::string& error) {
  Command c;
  c.line = line;
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      ++i;
      continue;
    }
    // A # opens a comment only where a word could start; in a#b it is part of the word.
    if (ch == '#') break;
    if (ch == '"') {
      // The quotes stay on the token so that later steps can tell text from numbers and keywords:
      // "5" in quotes is text, a bare 5 is a number. unquote() takes them off at the point of use.
      std::string tok = "\"";
      ++i;
      bool closed = false;
      while (i < text.size()) {
        // A backslash makes the next character literal, so \" puts a quote in the text and \n is
        // just the letter n.
        if (text[i] == '\\' && i + 1 < text.size()) {
          tok += text[i + 1];
          i += 2;
          continue;
        }
        if (text[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        tok += text[i++];
      }
      if (!closed) {
        error = "line " + std::to_string(line) + ": unterminated quoted text";
        return std::nullopt;
      }
      tokens.push_back(tok + "\"");
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  if (tokens.empty()) return std::nullopt;
  c.verb = tokens[0];
  c.args.assign(tokens.begin() + 1, tokens.end());
  if (!checkCommand(c, error)) return std::nullopt;
  return c;
}

// Decides whether a command has the right number and form of arguments, without looking at the
// world. An object name that does not exist therefore passes here and fails only when the command
// runs.
bool checkCommand(const Command& c, std::string& error) {
  // Returns false so that each rule can read "condition || bad(usage)": the message is built only
  // when the condition fails.
  auto bad = [&](const std::string& usage) {
    error = "line " + std::to_string(c.line) + ": " + usage;
    return false;
  };
  const auto& a = c.args;
  float f;
  long n;
  const std::string& v = c.verb;
  const std::string limits = " (seconds from 0 to " + std::to_string(static_cast<long>(MAX_SECONDS)) + ")";
  if (v == "wait") return (a.size() == 1 && toSeconds(a[0], f)) || bad("usage: wait SECONDS" + limits);
  if (v == "frames")
    return (a.size() == 1 && toCount(a[0], n)) ||
           bad("usage: frames N (0 to " + std::to_string(MAX_FRAMES) + ")");
  if (v == "tap") return a.size() == 1 || bad("usage: tap NAME");
  if (v == "press")
    return a.size() == 1 || (a.size() == 2 && toFloat(a[0], f) && toFloat(a[1], f)) ||
           bad("usage: press NAME | press X Y");
  if (v == "move")
    return ((a.size() == 2 || a.size() == 3) && toFloat(a[0], f) && toFloat(a[1], f) &&
            (a.size() == 2 || toSeconds(a[2], f))) ||
           bad("usage: move X Y [SECONDS]" + limits);
  if (v == "release" || v == "back" || v == "pause" || v == "resume")
    return a.empty() || bad("usage: " + v + " takes no arguments");
  if (v == "drag")
    return ((a.size() == 3 || a.size() == 4) && toFloat(a[1], f) && toFloat(a[2], f) &&
            (a.size() == 3 || toSeconds(a[3], f))) ||
           bad("usage: drag NAME X Y [SECONDS]" + limits);
  if (v == "net") return (a.size() == 1 && (a[0] == "on" || a[0] == "off")) || bad("usage: net on | net off");
  if (v == "pref")
    return (a.size() == 2 && (toInt32(a[1], n) || (a[1].size() >= 2 && a[1].front() == '"'))) ||
           bad("usage: pref KEY INT | pref KEY \"TEXT\" (INT from -2147483648 to 2147483647)");
  if (v == "print") return a.size() == 1 || bad("usage: print NAME");
  if (v == "call")
    return a.size() == 2 || (a.size() == 3 && toInt(a[2], n)) || bad("usage: call NAME STEP [INT]");
  // The argument count picks the form: one word is a profile, two set consent or analytics, three
  // or four set one FORMAT TIER row. `ads fill` is thus a profile, while the `fill` in a row
  // command is an outcome.
  if (v == "ads") {
    const char* usage =
        "usage: ads fill|none|fail | ads FORMAT TIER fill|nofill|error|openfail|showfail [LATENCY] | "
        "ads consent required|notrequired|error | ads analytics available|missing";
    if (a.size() == 1) return a[0] == "fill" || a[0] == "none" || a[0] == "fail" || bad(usage);
    if (a.size() == 2 && a[0] == "consent")
      return a[1] == "required" || a[1] == "notrequired" || a[1] == "error" || bad(usage);
    if (a.size() == 2 && a[0] == "analytics") return a[1] == "available" || a[1] == "missing" || bad(usage);
    if (a.size() != 3 && a.size() != 4) return bad(usage);
    auto format = game::NetworkConfig::parseFormat(a[0]);
    auto tier = game::NetworkConfig::parseTier(a[1]);
    auto outcome = game::NetworkConfig::parseOutcome(a[2]);
    // The three values are dereferenced below and again in adsCommand(), so an unknown word has to
    // stop here. After that come the finer refusals, first a tier the format does not have, then
    // an outcome that the row does not allow.
    if (!format || !tier || !outcome) return bad(usage);
    if (!game::NetworkConfig::hasRow(*format, *tier)) return bad(a[0] + " has no " + a[1] + " tier");
    if (!game::NetworkConfig::allows(*format, *tier, *outcome))
      return bad(a[0] + " " + a[1] + " cannot " + a[2]);
    return a.size() == 3 || (toFloat(a[3], f) && f >= 0) || bad(usage);
  }
  if (v == "screenshot") return a.size() == 1 || bad("usage: screenshot FILE.png");
  if (v == "expect") {
    if (a.size() == 2 && (a[0] == "scene" || a[0] == "event" || a[0] == "no-event")) return true;
    if (a.size() == 2 && (a[0] == "log" || a[0] == "no-log")) return true;
    // An ad key is two or three bare words. This test comes before the NAME FIELD VALUE form, so
    // `expect ad x 1` is about an ad line; an object called ad can still be reached by quoting it,
    // since the quoted token does not equal the bare keyword.
    if ((a.size() == 3 || a.size() == 4) && (a[0] == "ad" || a[0] == "no-ad")) return true;
    if (!a.empty() && a[0] == "then")
      return (a.size() == 3 && (a[1] == "event" || a[1] == "log")) ||
             ((a.size() == 4 || a.size() == 5) && a[1] == "ad") ||
             bad("usage: expect then event NAME | expect then log TEXT | expect then ad WORDS");
    // A token from parseLine() is never empty, as even empty text keeps its two quotes, so front()
    // has a character to read.
    if (a.size() == 3 && a[0] == "pref")
      return toInt32(a[2], n) || a[2].front() == '"' ||
             bad("expect pref KEY INT|\"TEXT\": \"" + a[2] + "\" is neither");
    if (a.size() == 3) {
      static const std::set<std::string> numbers = {"x", "y", "z", "rot", "alpha", "sorting", "fill"};
      static const std::set<std::string> flags = {"active", "button", "collider", "image", "playing"};
      const std::string& want = a[2];
      // null is allowed because alpha, sorting and fill read as null on an object without the
      // sprite or image they come from.
      if (numbers.count(a[1]))
        return toFloat(want, f) || want == "null" ||
               bad("expect NAME " + a[1] + " takes a number, not \"" + want + "\"");
      // A has: test takes no null: the object either has the behaviour or it does not.
      if (flags.count(a[1]) || a[1].rfind("has:", 0) == 0)
        return want == "true" || want == "false" || (want == "null" && a[1].rfind("has:", 0) != 0) ||
               bad("expect NAME " + a[1] + " takes true, false or null, not \"" + want + "\"");
      if (a[1] == "sprite") return true;
      return bad(
          "unknown field \"" + a[1] +
          "\" (x y z rot alpha sorting sprite active button collider fill image playing has:BEHAVIOUR)");
    }
    return bad(
        "usage: expect scene NAME|INDEX | expect [no-]event NAME | expect [no-]log TEXT | expect [no-]ad "
        "WORDS | "
        "expect then event|log|ad ... | expect pref KEY VALUE | expect NAME FIELD VALUE");
  }
  return bad("unknown command \"" + v + "\"");
}

// The one place where the driver advances the world, so that the afterFrame hook sees each frame,
// those run while ads are being closed included.
void Driver::frameOnce() {
  w_.frame(DT);
  if (afterFrame) afterFrame(w_);
}

// Runs up to `frames` steps and returns nothing when it stops early; run() looks at the content
// error afterwards and turns it into an exit code.
void Driver::step(int frames) {
  // Broken content stops the run at the frame that found it.
  for (int i = 0; i < frames && w_.log().firstContentError().empty(); ++i) {
    // In the background no frame runs; the time still passes, in the same steps a window counts it in.
    if (w_.paused()) {
      // A background step still uses up one of the requested frames: `frames 60` while paused
      // passes one second and runs no frame, and afterFrame is not called.
      w_.passRealTime(DT);
      continue;
    }
    frameOnce();
    // The taps in playAds() come back through run() into this function, and the flag keeps them
    // from starting it again. Frames spent closing ads are not counted in `i`, so `frames 10` can
    // advance the world by more than ten.
    if (closeAds && !playingAds_) playAds();
  }
}

// Clears what covers the game by looking at the world afresh each round: tap the close button once
// it can be used, run a frame while it cannot, accept a consent prompt, and stop when neither is
// there.
void Driver::playAds() {
  playingAds_ = true;
  auto tap = [&](std::string_view name) {
    std::string message;
    run(Command{0, "tap", {std::string(name)}}, message);
  };
  // Ten minutes of frames at most: an ad that can never be closed is the game's fault, not the bot's to hang
  // on.
  for (int guard = 0; guard < 36000; ++guard) {
    if (w_.covered()) {
      engine::GameObject* close = w_.objects().find(game::AdScreen::CLOSE);
      if (close && close->uiButton && close->uiButton->interactable)
        tap(game::AdScreen::CLOSE);
      else
        frameOnce();
      continue;
    }
    if (w_.objects().find(game::AdScreen::CONSENT_AGREE)) {
      tap(game::AdScreen::CONSENT_AGREE);
      continue;
    }
    break;
  }
  playingAds_ = false;
}

// Finds the screen point to press for an object. On failure `message` has no line number, because
// the caller's fail() puts it in front.
bool Driver::pointAt(const std::string& name, engine::Vec2& screen, std::string& message) {
  engine::GameObject* o = w_.objects().find(name);
  if (!o) {
    message = "no active object named \"" + name + "\"";
    return false;
  }
  engine::Vec3 p = w_.hierarchy().position(*o);
  // A collider may sit away from its object, so the press aims at the collider's offset, scaled to
  // world size: position 2, offset 0.5 and scale 2 give 3. With a UI button the object's own
  // position is used.
  if (o->collider && !o->uiButton) {
    engine::Vec3 s = w_.hierarchy().lossyScale(*o);
    p.x += o->collider->offset.x * s.x;
    p.y += o->collider->offset.y * s.y;
  }
  screen = w_.viewport().worldToScreen(p);
  return true;
}

// A command that did its own work still fails if the world has reported broken content by then. A
// command that failed by itself keeps its own code and message, so the first cause is the one
// shown.
int Driver::run(const Command& c, std::string& message) {
  int rc = runCommand(c, message);
  if (rc == EXIT_DONE && !w_.log().firstContentError().empty()) {
    message = "line " + std::to_string(c.line) + ": " + w_.log().firstContentError();
    return EXIT_CONTENT;
  }
  return rc;
}

int Driver::runCommand(const Command& c, std::string& message) {
  auto& in = w_.input();
  const auto& a = c.args;
  // No error check, because checkCommand() has already accepted these texts as finite numbers.
  auto num = [](const std::string& s) { return std::strtof(s.c_str(), nullptr); };
  auto fail = [&](const std::string& m, int code = EXIT_USAGE) {
    message = "line " + std::to_string(c.line) + ": " + m;
    return code;
  };
  const std::string& v = c.verb;
  // In the background step() runs no frame, so nothing would take up the input; the script is told
  // instead of appearing to have tapped.
  if (w_.paused() &&
      (v == "tap" || v == "press" || v == "drag" || v == "move" || v == "release" || v == "back"))
    return fail("the app is in the background (pause): " + v + " needs a resume first");
  if (v == "wait") {
    step(framesFor(num(a[0])));
  } else if (v == "frames") {
    step(static_cast<int>(std::strtol(a[0].c_str(), nullptr, 10)));  // checked to fit before the run
  } else if (v == "tap" || v == "press" || v == "drag") {
    engine::Vec2 p;
    // The two-argument press gives world coordinates, converted with z 0; the other forms name an
    // object.
    if (a.size() == 2 && v == "press") {
      p = w_.viewport().worldToScreen({num(a[0]), num(a[1]), 0});
    } else if (!pointAt(unquote(a[0]), p, message)) {
      return fail(message);
    }
    // Press and release go into separate frames, so a tap takes two. `press` stops after the first
    // and leaves the pointer down for the `move` and `release` that follow.
    in.pointer = p;
    in.pointerDown = true;
    in.pressed = true;
    step();
    if (v == "drag") {
      // Without SECONDS a drag lasts half a second: one frame to press, 30 to move and one to
      // release, 32 in all.
      float secs = a.size() == 4 ? num(a[3]) : 0.5f;
      // The target is turned into a screen point once, after the press frame, so a camera that
      // moves during the drag does not shift it.
      engine::Vec2 from = in.pointer, to = w_.viewport().worldToScreen({num(a[1]), num(a[2]), 0});
      int n = std::max(1, framesFor(secs));
      for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        // Equal steps from start to end: from 0 to 100 in four frames gives 25, 50, 75, 100. The
        // last one is set to the target itself so that float rounding cannot leave the pointer
        // beside it.
        in.pointer = i == n ? to : engine::Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        step();
      }
    }
    if (v != "press") {
      in.pointerDown = false;
      in.released = true;
      step();
    }
  } else if (v == "move") {
    // Starts from wherever the pointer was left and does not touch pointerDown, so it drags after
    // a `press` and otherwise only moves. Without SECONDS, or with 0, it jumps there in a single
    // frame.
    engine::Vec2 from = in.pointer, to = w_.viewport().worldToScreen({num(a[0]), num(a[1]), 0});
    int n = a.size() == 3 ? std::max(1, framesFor(num(a[2]))) : 1;
    for (int i = 1; i <= n; ++i) {
      float t = static_cast<float>(i) / n;
      in.pointer = i == n ? to : engine::Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
      step();
    }
  } else if (v == "release") {
    in.pointerDown = false;
    in.released = true;
    step();
  } else if (v == "back") {
    // Both flags are set for the same frame, so a back press takes one frame where a tap takes
    // two.
    in.backPressed = true;
    in.backReleased = true;
    step();
  } else if (v == "pause" || v == "resume") {
    // Runs no frame itself; the effect on time shows in the steps of the commands after it.
    w_.setPaused(v == "pause");
  } else if (v == "net") {
    w_.device().flags().reachability = a[0] == "on" ? engine::Reachability::Wifi : engine::Reachability::None;
  } else if (v == "pref") {
    // The quotes choose the type stored: `pref KEY 5` sets an int, `pref KEY "5"` a string.
    if (a[1].front() == '"')
      w_.device().setString(unquote(a[0]), unquote(a[1]));
    else
      w_.device().setInt(unquote(a[0]), static_cast<int>(std::strtol(a[1].c_str(), nullptr, 10)));
  } else if (v == "ads") {
    return adsCommand(c, message);
  } else if (v == "call") {
    engine::GameObject* o = w_.objects().findAny(unquote(a[0]));
    if (!o) return fail("no object named \"" + a[0] + "\"");
    // A call without INT passes 0.
    w_.sendStep(o->id, a[1], a.size() == 3 ? static_cast<int>(std::strtol(a[2].c_str(), nullptr, 10)) : 0);
  } else if (v == "print") {
    engine::GameObject* o = w_.objects().findAny(unquote(a[0]));
    if (!o) return fail("no object named \"" + a[0] + "\"");
    printObject(*o);
  } else if (v == "screenshot") {
    // This text stands when no screenshot function was given; otherwise the function gets `why` to
    // put its own reason in. Either way the exit code is the content one, since the script line
    // itself was well formed.
    std::string why = "no screenshots in this run";
    if (!shot_ || !shot_(w_, unquote(a[0]), why)) return fail(why, EXIT_CONTENT);
  } else if (v == "expect") {
    return expect(c, message);
  }
  return EXIT_DONE;
}

int Driver::adsCommand(const Command& c, std::string& message) {
  const auto& a = c.args;
  game::NetworkConfig& cfg = game::NetworkConfig::of(w_);
  if (a.size() == 1) {
    if (!cfg.useProfile(a[0])) {
      message = "line " + std::to_string(c.line) + ": no network profile named \"" + a[0] + "\"";
      return EXIT_USAGE;
    }
  } else if (a[0] == "consent") {
    // checkCommand() lets through just three words, so the last branch is `error`.
    cfg.consent = a[1] == "required"      ? game::ConsentOutcome::Required
                  : a[1] == "notrequired" ? game::ConsentOutcome::NotRequired
                                          : game::ConsentOutcome::Error;
  } else if (a[0] == "analytics") {
    cfg.analytics =
        a[1] == "available" ? game::DependencyOutcome::Available : game::DependencyOutcome::Missing;
  } else {
    // The row is a reference into the world's configuration, so the assignments below change it in
    // place. Without LATENCY the row keeps the latency it had.
    game::NetworkRow& row =
        cfg.row(*game::NetworkConfig::parseFormat(a[0]), *game::NetworkConfig::parseTier(a[1]));
    row.outcome = *game::NetworkConfig::parseOutcome(a[2]);
    if (a.size() == 4) row.latency = std::strtod(a[3].c_str(), nullptr);
  }
  return EXIT_DONE;
}

// Writes the object as a single trace line. Parts it does not have are written as null, so the
// keys are the same for every object and two printed lines can be compared field by field.
void Driver::printObject(const engine::GameObject& o) {
  auto line = w_.trace().line("object");
  line.str("name", o.name).boolean("active", w_.objects().activeInHierarchy(o));
  line.raw("pos", vec(w_.hierarchy().position(o))).raw("local", vec(o.localPos)).num("rot", o.localRot);
  line.raw("scale", vec(o.localScale));
  if (o.sprite) {
    const auto& t = o.sprite->tint;
    line.raw("tint", "[" + fmt(t.r) + "," + fmt(t.g) + "," + fmt(t.b) + "," + fmt(t.a) + "]");
    line.integer("sorting", o.sprite->sorting).str("sprite", o.sprite->frame);
  } else {
    line.null("tint").null("sorting").null("sprite");
  }
  // The plain button wins over the UI one when both are there; expect() uses the same order, so
  // what is printed is what can be expected.
  if (o.button)
    line.boolean("button", o.button->enabled);
  else if (o.uiButton)
    line.boolean("button", o.uiButton->interactable);
  else
    line.null("button");
  if (o.collider)
    line.boolean("collider", o.collider->enabled);
  else
    line.null("collider");
  std::string names = "[";
  for (const auto& b : o.behaviours) {
    if (b->removed()) continue;
    // Removed behaviours are skipped, so the comma depends on whether a name has been written
    // already: a length above 1 means more than the opening bracket.
    if (names.size() > 1) names += ',';
    engine::Trace::appendEscaped(names, b->typeName());
  }
  line.raw("behaviours", names + "]");
  if (o.uiImage)
    line.num("fill", o.uiImage->fill);
  else
    line.null("fill");
}

// Tries the keyword forms first and takes what is left as NAME FIELD VALUE. A failure names both
// what was wanted and what was seen, so the script's output can be read without a second run.
int Driver::expect(const Command& c, std::string& message) {
  const auto& a = c.args;
  auto failed = [&](const std::string& what, const std::string& saw) {
    message = "line " + std::to_string(c.line) + ": expected " + what + ", saw " + saw;
    return EXIT_EXPECT;
  };
  if (a[0] == "scene") {
    long idx;
    // A bare number is compared with the scene's index. Quoted digits do not parse as a number, so
    // "3" in quotes is compared with the scene's name.
    bool isIndex = toInt(a[1], idx);
    bool ok = isIndex ? w_.scenes().index() == idx : w_.scenes().name() == unquote(a[1]);
    if (!ok)
      return failed("scene " + a[1],
                    "scene " + std::to_string(w_.scenes().index()) + " \"" + w_.scenes().name() + "\"");
    return EXIT_DONE;
  }
  // Joins the words with single spaces, the same shape adKey() builds, so the two can be compared
  // as plain strings.
  auto words = [&](size_t from) {
    std::string key;
    for (size_t i = from; i < a.size(); ++i) key += (key.empty() ? "" : " ") + a[i];
    return key;
  };
  // Looks at the whole trace so far and leaves the cursor alone, so these checks can stand between
  // `expect then` lines without changing them.
  auto presence = [&](RecordingSink::Kind kind, const std::string& key, bool want,
                      const std::string& what) -> int {
    bool seen = sink_.saw(kind, key);
    if (seen != want) return failed((want ? "" : "no ") + what, seen ? "it" : "none");
    return EXIT_DONE;
  };
  if (a[0] == "event" || a[0] == "no-event")
    return presence(RecordingSink::Event, unquote(a[1]), a[0] == "event", "event " + a[1]);
  if (a[0] == "log" || a[0] == "no-log")
    return presence(RecordingSink::Log, unquote(a[1]), a[0] == "log", "log " + a[1]);
  if (a[0] == "ad" || a[0] == "no-ad")
    return presence(RecordingSink::Ad, words(1), a[0] == "ad", "ad " + words(1));
  if (a[0] == "then") {
    RecordingSink::Kind kind = a[1] == "event" ? RecordingSink::Event
                               : a[1] == "log" ? RecordingSink::Log
                                               : RecordingSink::Ad;
    std::string key = kind == RecordingSink::Ad ? words(2) : unquote(a[2]);
    // The cursor is shared by events, logs and ads. With A, B, A in the trace, `then` A, B, A
    // moves it to 1, 2 and 3; one more A fails with "it only earlier". A failed search leaves the
    // cursor where it was.
    size_t at = sink_.find(kind, key, cursor_);
    if (!at)
      return failed(a[1] + " " + key + " after the previous `expect then`",
                    sink_.saw(kind, key) ? "it only earlier" : "none");
    cursor_ = at;
    return EXIT_DONE;
  }
  if (a[0] == "pref") {
    // The form of the expected value picks the getter, just as `pref` picks the setter.
    if (a[2].front() == '"') {
      std::string got = w_.device().getString(unquote(a[1]));
      if (got != unquote(a[2])) return failed("pref " + a[1] + " = " + a[2], "\"" + got + "\"");
    } else {
      int got = w_.device().getInt(unquote(a[1]));
      if (std::to_string(got) != a[2]) return failed("pref " + a[1] + " = " + a[2], std::to_string(got));
    }
    return EXIT_DONE;
  }
  engine::GameObject* o = w_.objects().findAny(unquote(a[0]));
  const std::string& field = a[1];
  const std::string want = unquote(a[2]);
  std::string what = a[0] + " " + field + " " + a[2];
  if (!o) return failed(what, "no object named \"" + a[0] + "\"");
  // A field fills either `number`, compared with a tolerance, or `text`, compared exactly; a
  // missing part gives the text "null".
  std::optional<float> number;
  std::string text;
  // x, y and z are tested against the position that `print` shows as pos, while rot is the
  // object's own local rotation.
  engine::Vec3 p = w_.hierarchy().position(*o);
  // Three answers, so a script can tell a part that is switched off ("false") from one the object
  // does not have ("null").
  auto tri = [](bool has, bool v) { return has ? (v ? "true" : "false") : "null"; };
  if (field == "x")
    number = p.x;
  else if (field == "y")
    number = p.y;
  else if (field == "z")
    number = p.z;
  else if (field == "rot")
    number = o->localRot;
  else if (field == "alpha") {
    if (o->sprite)
      number = o->sprite->tint.a;
    else
      text = "null";
  } else if (field == "sorting") {
    if (o->sprite)
      number = static_cast<float>(o->sprite->sorting);
    else
      text = "null";
  } else if (field == "fill") {
    if (o->uiImage)
      number = o->uiImage->fill;
    else
      text = "null";
  } else if (field == "sprite")
    text = o->sprite ? o->sprite->frame : "null";
  else if (field == "active")
    text = w_.objects().activeInHierarchy(*o) ? "true" : "false";
  else if (field == "button")
    text = o->button ? tri(true, o->button->enabled)
                     : tri(o->uiButton.has_value(), o->uiButton && o->uiButton->interactable);
  else if (field == "collider")
    text = tri(o->collider.has_value(), o->collider && o->collider->enabled);
  else if (field == "image")
    text = tri(o->uiImage.has_value(), o->uiImage && o->uiImage->enabled);
  else if (field == "playing")
    text = tri(o->sound.has_value(), o->sound && o->sound->playing);
  else if (field.rfind("has:", 0) == 0)
    text = o->behaviour(field.substr(4)) ? "true" : "false";
  if (number) {
    float w;
    // Expecting null gets here when there is a value after all, and the message then shows that
    // value.
    if (!toFloat(want, w)) return failed(what, fmt(*number) + " (the expected value is not a number)");
    // World positions are computed floats, so a thousandth is allowed either way: 1.0004 passes
    // for 1, 1.002 does not.
    if (std::fabs(*number - w) > 1e-3f) return failed(what, fmt(*number));
    return EXIT_DONE;
  }
  if (text != want) return failed(what, text);
  return EXIT_DONE;
}

}  // namespace headless
