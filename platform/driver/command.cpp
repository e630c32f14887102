/*
 * Splits a script line into a verb and words, then checks their number and form, so that a bad
 * line can be reported before it runs. Quoted words keep their quote marks in the stored command:
 * the marks tell text from a number and a name from a keyword, and the code that uses the word
 * takes them off with unquote. parseLine ends by calling checkCommand, and the code that runs a
 * command relies on that check when it indexes the arguments.
 */
#include "platform/driver/command.h"

#include <set>

#include "platform/driver/arguments.h"

namespace driver {

// Leaves error untouched for a blank or comment line, so the caller passes it in empty and takes a
// nullopt with text in error as a bad line.
std::optional<Command> parseLine(const std::string& text, int line, std::string& error,
                                 const engine::ScriptCommands* extra) {
  Command c;
  c.line = line;
  std::vector<std::string> tokens;
  // A script saved by an editor that marks UTF-8 reads as the same script.
  size_t i = line == 1 && text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == ' ' || ch == '\t' || ch == '\r') {
      ++i;
      continue;
    }
    // A # starts a comment only where a word could start; in tap a#b the name is a#b.
    if (ch == '#') break;
    if (ch == '"') {
      std::string tok = "\"";
      ++i;
      bool closed = false;
      while (i < text.size()) {
        // A backslash takes the next character as it stands: \" puts a quote inside the text, and
        // \n gives a plain n.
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
      // With its quotes back on, even an empty text is two characters long, so a word has a first
      // character to test.
      tokens.push_back(tok + "\"");
      continue;
    }
    // A quote inside a bare word is an ordinary character: a"b c" reads as the two words a"b and
    // c".
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\r') ++j;
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  if (tokens.empty()) return std::nullopt;
  c.verb = tokens[0];
  c.args.assign(tokens.begin() + 1, tokens.end());
  if (!checkCommand(c, error, extra)) return std::nullopt;
  return c;
}

bool checkCommand(const Command& c, std::string& error, const engine::ScriptCommands* extra) {
  // Returns false so that it can stand on the right of ||, where it runs only after the checks
  // before it have failed.
  auto bad = [&](const std::string& usage) {
    error = "line " + std::to_string(c.line) + ": " + usage;
    return false;
  };
  const auto& a = c.args;
  float f;
  int64_t n;
  const std::string& v = c.verb;
  const std::string limits = " (seconds from 0 to " + std::to_string(static_cast<int64_t>(MAX_SECONDS)) + ")";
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
    return a.size() == 2 || (a.size() == 3 && toInt32(a[2], n)) ||
           bad("usage: call NAME STEP [INT] (INT from -2147483648 to 2147483647)");
  if (v == "screenshot") return a.size() == 1 || bad("usage: screenshot FILE.png");
  // The fixed first words are tried before NAME FIELD VALUE, which can have the same number of
  // words. An object named like one of them is reached by quoting it, since "pref" with its quotes
  // does not equal pref.
  if (v == "expect") {
    if (a.size() == 2 && (a[0] == "scene" || a[0] == "event" || a[0] == "no-event")) return true;
    if (a.size() == 2 && (a[0] == "log" || a[0] == "no-log")) return true;
    if ((a.size() == 3 || a.size() == 4) && (a[0] == "ad" || a[0] == "no-ad")) return true;
    if (!a.empty() && a[0] == "then")
      return (a.size() == 3 && (a[1] == "event" || a[1] == "log")) ||
             ((a.size() == 4 || a.size() == 5) && a[1] == "ad") ||
             bad("usage: expect then event NAME | expect then log TEXT | expect then ad WORDS");
    if (a.size() == 3 && a[0] == "pref")
      return toInt32(a[2], n) || a[2].front() == '"' ||
             bad("expect pref KEY INT|\"TEXT\": \"" + a[2] + "\" is neither");
    if (a.size() == 3) {
      static const std::set<std::string> numbers = {"x", "y", "z", "rot", "alpha", "sorting", "fill"};
      static const std::set<std::string> flags = {"active", "button", "collider", "image", "playing"};
      const std::string& want = a[2];
      // null is what a field reads when the object lacks the part behind it, such as alpha without
      // a sprite.
      if (numbers.count(a[1]))
        return toFloat(want, f) || want == "null" ||
               bad("expect NAME " + a[1] + " takes a number, not \"" + want + "\"");
      // has: takes no null, because a behaviour is either found on the object or not.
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
  // What the program adds to the driver comes after the driver's own words, which it cannot take over.
  if (extra)
    if (const engine::ScriptCommands::Command* command = extra->find(v)) {
      // The added command answers with its own usage text; an empty one means the arguments are
      // good.
      const std::string wrong = command->check(a);
      return wrong.empty() || bad(wrong);
    }
  return bad("unknown command \"" + v + "\"");
}

}  // namespace driver
