/*
 * Judges one expect command against the world as it stands or against what the sink has recorded,
 * and runs no frame itself. The first word picks the kind of check, in an order that leaves NAME
 * FIELD VALUE for last; the number of words was settled by checkCommand. A miss returns
 * EXIT_EXPECT with a message that says what was wanted and what was seen. The cursor is the one
 * thing carried from one call to the next, and only expect then reads or moves it.
 */
#include "platform/driver/expectations.h"

#include <cmath>
#include <optional>

#include "platform/driver/arguments.h"

namespace driver {

int checkExpectation(engine::World& w, const RecordingSink& sink, size_t& cursor, const Command& c,
                     std::string& message) {
  const auto& a = c.args;
  auto failed = [&](const std::string& what, const std::string& saw) {
    message = "line " + std::to_string(c.line) + ": expected " + what + ", saw " + saw;
    return EXIT_EXPECT;
  };
  if (a[0] == "scene") {
    int64_t idx;
    // A bare whole number is compared with the scene's index. In quotes it is a name, because the
    // quote mark keeps toInt from accepting it.
    bool isIndex = toInt(a[1], idx);
    bool ok = isIndex ? w.scenes().index() == idx : w.scenes().name() == unquote(a[1]);
    if (!ok)
      return failed("scene " + a[1],
                    "scene " + std::to_string(w.scenes().index()) + " \"" + w.scenes().name() + "\"");
    return EXIT_DONE;
  }
  // Joins the rest of the words with single spaces, since an ad's record is asked for as several
  // bare words: ad, a, b gives the key "a b".
  auto words = [&](size_t from) {
    std::string key;
    for (size_t i = from; i < a.size(); ++i) key += (key.empty() ? "" : " ") + a[i];
    return key;
  };
  auto presence = [&](RecordingSink::Kind kind, const std::string& key, bool want,
                      const std::string& what) -> int {
    bool seen = sink.saw(kind, key);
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
    // find gives 0 for no match, otherwise the place the next search goes on from. The cursor
    // moves only on a match, so a chain of expect then lines has to match in the order recorded.
    size_t at = sink.find(kind, key, cursor);
    if (!at)
      return failed(a[1] + " " + key + " after the previous `expect then`",
                    sink.saw(kind, key) ? "it only earlier" : "none");
    cursor = at;
    return EXIT_DONE;
  }
  if (a[0] == "pref") {
    if (a[2].front() == '"') {
      std::string got = w.device().getString(unquote(a[1]));
      if (got != unquote(a[2])) return failed("pref " + a[1] + " = " + a[2], "\"" + got + "\"");
    } else {
      int got = w.device().getInt(unquote(a[1]));
      // Compared as text, so the number must be written plainly: 7 matches a stored 7, 07 does
      // not.
      if (std::to_string(got) != a[2]) return failed("pref " + a[1] + " = " + a[2], std::to_string(got));
    }
    return EXIT_DONE;
  }
  // The same lookup as print and call use, not the one tap uses, so that active can also be asked
  // about an object that is off.
  engine::GameObject* o = w.objects().findAny(unquote(a[0]));
  const std::string& field = a[1];
  const std::string want = unquote(a[2]);
  std::string what = a[0] + " " + field + " " + a[2];
  if (!o) return failed(what, "no object named \"" + a[0] + "\"");
  // Set for a field that has a number; while it stays empty, text holds the answer and is compared
  // instead.
  std::optional<float> number;
  std::string text;
  // x, y and z are the position from the hierarchy, while rot below is the object's own local
  // rotation.
  engine::Vec3 p = w.hierarchy().position(*o);
  // Keeps a part that is missing (null) apart from one that is there but switched off (false).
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
    text = w.objects().activeInHierarchy(*o) ? "true" : "false";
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
    float expected;
    if (!toFloat(want, expected))
      return failed(what, numberText(*number) + " (the expected value is not a number)");
    // Numbers may differ by up to 0.001: against an expected 1, a value of 1.0005 passes and 1.002
    // fails.
    if (std::fabs(*number - expected) > 1e-3f) return failed(what, numberText(*number));
    return EXIT_DONE;
  }
  // Text must match exactly; the quotes around the expected word were already taken off.
  if (text != want) return failed(what, text);
  return EXIT_DONE;
}

}  // namespace driver
