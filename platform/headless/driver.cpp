#include "platform/headless/driver.h"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "engine/behaviour.h"

namespace headless {
namespace {

constexpr float DT = 1.0f / 60.0f;

bool toFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool toInt(const std::string& s, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end == s.c_str() + s.size();
}

int framesFor(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * 60.0f))); }

std::string fmt(double v) {
  std::string s;
  engine::Trace::appendNumber(s, v);
  return s;
}

std::string vec(engine::Vec3 v) { return "[" + fmt(v.x) + "," + fmt(v.y) + "," + fmt(v.z) + "]"; }

}  // namespace

void RecordingSink::line(std::string_view json) {
  constexpr std::string_view key = "\"type\":\"analytics\",\"name\":\"";
  if (auto p = json.find(key); p != std::string_view::npos) {
    auto start = p + key.size();
    std::string name;
    for (size_t i = start; i < json.size() && json[i] != '"'; ++i) {
      if (json[i] == '\\' && i + 1 < json.size()) ++i;
      name += json[i];
    }
    events_.insert(name);
  }
  if (out_) {
    out_->write(json.data(), static_cast<std::streamsize>(json.size()));
    out_->put('\n');
  }
}

void RecordingSink::flush() {
  if (out_) out_->flush();
}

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
    if (ch == '#') break;
    if (ch == '"') {
      std::string tok = "\"";
      ++i;
      bool closed = false;
      while (i < text.size()) {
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

bool checkCommand(const Command& c, std::string& error) {
  auto bad = [&](const std::string& usage) {
    error = "line " + std::to_string(c.line) + ": " + usage;
    return false;
  };
  const auto& a = c.args;
  float f;
  long n;
  const std::string& v = c.verb;
  if (v == "wait") return (a.size() == 1 && toFloat(a[0], f) && f >= 0) || bad("usage: wait SECONDS");
  if (v == "frames") return (a.size() == 1 && toInt(a[0], n) && n >= 0) || bad("usage: frames N");
  if (v == "tap") return a.size() == 1 || bad("usage: tap NAME");
  if (v == "press")
    return a.size() == 1 || (a.size() == 2 && toFloat(a[0], f) && toFloat(a[1], f)) || bad("usage: press NAME | press X Y");
  if (v == "move")
    return ((a.size() == 2 || a.size() == 3) && toFloat(a[0], f) && toFloat(a[1], f) &&
            (a.size() == 2 || (toFloat(a[2], f) && f >= 0))) ||
           bad("usage: move X Y [SECONDS]");
  if (v == "release" || v == "back" || v == "pause" || v == "resume")
    return a.empty() || bad("usage: " + v + " takes no arguments");
  if (v == "drag")
    return ((a.size() == 3 || a.size() == 4) && toFloat(a[1], f) && toFloat(a[2], f) &&
            (a.size() == 3 || (toFloat(a[3], f) && f >= 0))) ||
           bad("usage: drag NAME X Y [SECONDS]");
  if (v == "net") return (a.size() == 1 && (a[0] == "on" || a[0] == "off")) || bad("usage: net on | net off");
  if (v == "pref")
    return (a.size() == 2 && (toInt(a[1], n) || (a[1].size() >= 2 && a[1].front() == '"'))) ||
           bad("usage: pref KEY INT | pref KEY \"TEXT\"");
  if (v == "print") return a.size() == 1 || bad("usage: print NAME");
  if (v == "screenshot") return a.size() == 1 || bad("usage: screenshot FILE.png");
  if (v == "expect") {
    if (a.size() == 2 && (a[0] == "scene" || a[0] == "event" || a[0] == "no-event")) return true;
    if (a.size() == 3 && a[0] == "pref") return true;
    if (a.size() == 3) {
      static const std::set<std::string> fields = {"x",      "y",      "z",      "rot",      "alpha", "sorting",
                                                   "sprite", "active", "button", "collider", "fill", "image",
                                                   "playing"};
      if (fields.count(a[1]) || a[1].rfind("has:", 0) == 0) return true;
      return bad("unknown field \"" + a[1] + "\" (x y z rot alpha sorting sprite active button collider fill image playing has:BEHAVIOUR)");
    }
    return bad("usage: expect scene NAME|INDEX | expect event NAME | expect no-event NAME | expect pref KEY VALUE | expect NAME FIELD VALUE");
  }
  return bad("unknown command \"" + v + "\"");
}

void Driver::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    w_.frame(DT);
    if (afterFrame) afterFrame(w_);
  }
}

bool Driver::pointAt(const std::string& name, engine::Vec2& screen, std::string& message) {
  engine::GameObject* o = w_.find(name);
  if (!o) {
    message = "no active object named \"" + name + "\"";
    return false;
  }
  engine::Vec3 p = w_.position(*o);
  if (o->collider && !o->uiButton) {
    engine::Vec3 s = w_.lossyScale(*o);
    p.x += o->collider->offset.x * s.x;
    p.y += o->collider->offset.y * s.y;
  }
  screen = w_.worldToScreen(p);
  return true;
}

int Driver::run(const Command& c, std::string& message) {
  auto& in = w_.input();
  const auto& a = c.args;
  auto num = [](const std::string& s) { return std::strtof(s.c_str(), nullptr); };
  auto fail = [&](const std::string& m) {
    message = "line " + std::to_string(c.line) + ": " + m;
    return EXIT_USAGE;
  };
  const std::string& v = c.verb;
  if (v == "wait") {
    step(framesFor(num(a[0])));
  } else if (v == "frames") {
    step(static_cast<int>(std::strtol(a[0].c_str(), nullptr, 10)));
  } else if (v == "tap" || v == "press" || v == "drag") {
    engine::Vec2 p;
    if (a.size() == 2 && v == "press") {
      p = w_.worldToScreen({num(a[0]), num(a[1]), 0});
    } else if (!pointAt(a[0], p, message)) {
      return fail(message);
    }
    in.pointer = p;
    in.pointerDown = true;
    in.pressed = true;
    step();
    if (v == "drag") {
      float secs = a.size() == 4 ? num(a[3]) : 0.5f;
      engine::Vec2 from = in.pointer, to = w_.worldToScreen({num(a[1]), num(a[2]), 0});
      int n = std::max(1, framesFor(secs));
      for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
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
    engine::Vec2 from = in.pointer, to = w_.worldToScreen({num(a[0]), num(a[1]), 0});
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
    in.backPressed = true;
    in.backReleased = true;
    step();
  } else if (v == "pause" || v == "resume") {
    w_.setPaused(v == "pause");
  } else if (v == "net") {
    w_.flags().reachability = a[0] == "on" ? engine::Reachability::Wifi : engine::Reachability::None;
  } else if (v == "pref") {
    if (a[1].front() == '"')
      w_.setString(a[0], a[1].substr(1, a[1].size() - 2));
    else
      w_.setInt(a[0], static_cast<int>(std::strtol(a[1].c_str(), nullptr, 10)));
  } else if (v == "print") {
    engine::GameObject* o = w_.findAny(a[0]);
    if (!o) return fail("no object named \"" + a[0] + "\"");
    printObject(*o);
  } else if (v == "screenshot") {
    if (!shot_ || !shot_(w_, a[0])) return fail("could not write the screenshot " + a[0]);
  } else if (v == "expect") {
    return expect(c, message);
  }
  if (w_.flags().quitRequested) return EXIT_DONE;
  return EXIT_DONE;
}

void Driver::printObject(const engine::GameObject& o) {
  auto line = w_.trace().line("object");
  line.str("name", o.name).boolean("active", w_.activeInHierarchy(o));
  line.raw("pos", vec(w_.position(o))).raw("local", vec(o.localPos)).num("rot", o.localRot);
  line.raw("scale", vec(o.localScale));
  if (o.sprite) {
    const auto& t = o.sprite->tint;
    line.raw("tint", "[" + fmt(t.r) + "," + fmt(t.g) + "," + fmt(t.b) + "," + fmt(t.a) + "]");
    line.integer("sorting", o.sprite->sorting).str("sprite", o.sprite->frame);
  } else {
    line.null("tint").null("sorting").null("sprite");
  }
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
    if (names.size() > 1) names += ',';
    engine::Trace::appendEscaped(names, b->typeName());
  }
  line.raw("behaviours", names + "]");
  if (o.uiImage)
    line.num("fill", o.uiImage->fill);
  else
    line.null("fill");
}

int Driver::expect(const Command& c, std::string& message) {
  const auto& a = c.args;
  auto failed = [&](const std::string& what, const std::string& saw) {
    message = "line " + std::to_string(c.line) + ": expected " + what + ", saw " + saw;
    return EXIT_EXPECT;
  };
  auto unquote = [](const std::string& s) {
    return s.size() >= 2 && s.front() == '"' ? s.substr(1, s.size() - 2) : s;
  };
  if (a[0] == "scene") {
    long idx;
    bool isIndex = toInt(a[1], idx);
    bool ok = isIndex ? w_.sceneIndex() == idx : w_.sceneName() == unquote(a[1]);
    if (!ok)
      return failed("scene " + a[1], "scene " + std::to_string(w_.sceneIndex()) + " \"" + w_.sceneName() + "\"");
    return EXIT_DONE;
  }
  if (a[0] == "event" || a[0] == "no-event") {
    bool seen = sink_.sawEvent(unquote(a[1]));
    if (seen != (a[0] == "event"))
      return failed((a[0] == "event" ? "event " : "no event ") + a[1], seen ? "it" : "none");
    return EXIT_DONE;
  }
  if (a[0] == "pref") {
    if (a[2].front() == '"') {
      std::string got = w_.getString(a[1]);
      if (got != unquote(a[2])) return failed("pref " + a[1] + " = " + a[2], "\"" + got + "\"");
    } else {
      int got = w_.getInt(a[1]);
      if (std::to_string(got) != a[2]) return failed("pref " + a[1] + " = " + a[2], std::to_string(got));
    }
    return EXIT_DONE;
  }
  engine::GameObject* o = w_.findAny(a[0]);
  const std::string& field = a[1];
  const std::string want = unquote(a[2]);
  std::string what = a[0] + " " + field + " " + a[2];
  if (!o) return failed(what, "no object named \"" + a[0] + "\"");
  std::optional<float> number;
  std::string text;
  engine::Vec3 p = w_.position(*o);
  auto tri = [](bool has, bool v) { return has ? (v ? "true" : "false") : "null"; };
  if (field == "x") number = p.x;
  else if (field == "y") number = p.y;
  else if (field == "z") number = p.z;
  else if (field == "rot") number = o->localRot;
  else if (field == "alpha") {
    if (o->sprite) number = o->sprite->tint.a; else text = "null";
  } else if (field == "sorting") {
    if (o->sprite) number = static_cast<float>(o->sprite->sorting); else text = "null";
  } else if (field == "fill") {
    if (o->uiImage) number = o->uiImage->fill; else text = "null";
  } else if (field == "sprite") text = o->sprite ? o->sprite->frame : "null";
  else if (field == "active") text = w_.activeInHierarchy(*o) ? "true" : "false";
  else if (field == "button")
    text = o->button ? tri(true, o->button->enabled) : tri(o->uiButton.has_value(), o->uiButton && o->uiButton->interactable);
  else if (field == "collider") text = tri(o->collider.has_value(), o->collider && o->collider->enabled);
  else if (field == "image") text = tri(o->uiImage.has_value(), o->uiImage && o->uiImage->enabled);
  else if (field == "playing") text = tri(o->sound.has_value(), o->sound && o->sound->playing);
  else if (field.rfind("has:", 0) == 0) text = o->behaviour(field.substr(4)) ? "true" : "false";
  if (number) {
    float w;
    if (!toFloat(want, w)) return failed(what, fmt(*number) + " (the expected value is not a number)");
    if (std::fabs(*number - w) > 1e-3f) return failed(what, fmt(*number));
    return EXIT_DONE;
  }
  if (text != want) return failed(what, text);
  return EXIT_DONE;
}

}  // namespace headless
