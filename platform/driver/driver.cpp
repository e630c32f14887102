/*
 * Plays script commands into the world: run wraps runCommand, which changes the input or the
 * device and then calls step to let frames pass. Input is written first and a frame is run after
 * it, so the game meets each press, move and release in a frame of its own. The step loop also
 * closes ads when asked to, and that taps through run again, with playingAds_ keeping the two from
 * nesting without end. A content error in the world's log ends the stepping, and run turns it into
 * the exit code.
 */
#include "platform/driver/driver.h"

#include <cmath>

#include "engine/behaviour.h"
#include "platform/driver/arguments.h"
#include "platform/driver/expectations.h"

namespace driver {
namespace {

std::string vec(engine::Vec3 v) {
  return "[" + numberText(v.x) + "," + numberText(v.y) + "," + numberText(v.z) + "]";
}

}  // namespace

void Driver::frameOnce() {
  if (beforeFrame) beforeFrame(w_);
  w_.frame(DT);
  if (afterFrame) afterFrame(w_);
}

// With pointerVia set the world's input is not written here at all; the front end has to bring the
// action there itself.
void Driver::pointer(Pointer action, engine::Vec2 screen) {
  if (pointerVia) {
    pointerVia(action, screen);
    return;
  }
  auto& in = w_.input();
  in.pointer = screen;
  if (action == Pointer::Down) in.pointerDown = true, in.pressed = true;
  if (action == Pointer::Up) in.pointerDown = false, in.released = true;
}

// Going from x 0 to x 10 in 4 frames visits 2.5, 5, 7.5 and 10. The last frame uses the target
// itself, so rounding cannot leave the pointer beside it. With 0 frames nothing moves, which is
// why the callers ask for at least 1.
engine::Vec2 Driver::glide(engine::Vec2 from, engine::Vec2 to, int frames) {
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / frames;
    pointer(Pointer::Move,
            i == frames ? to : engine::Vec2{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    step();
  }
  return to;
}

// Frames spent on ads come on top of the count asked for, so one step may run many frames when
// closeAds is set.
void Driver::step(int frames) {
  // Broken content stops the run at the frame that found it.
  for (int i = 0; i < frames && w_.log().firstContentError().empty(); ++i) {
    // In the background no frame runs; the time still passes, in the same steps a window counts it in.
    if (w_.paused()) {
      // The frame hooks are not called for this time.
      w_.passRealTime(DT);
      continue;
    }
    frameOnce();
    if (closeAds && commands_ && !playingAds_) playAds();
  }
}

void Driver::playAds() {
  // The taps below come back into step, which would start this method again without the flag.
  playingAds_ = true;
  auto tap = [&](std::string_view name) {
    std::string message;
    run(Command{0, "tap", {std::string(name)}}, message);
  };
  const std::string& close = commands_->closeCover;
  const std::string& answer = commands_->answerPrompt;
  // Ten minutes of frames at most: an ad that can never be closed is the game's fault, not the bot's to hang
  // on.
  for (int guard = 0; guard < 36000; ++guard) {
    if (w_.covered()) {
      // With no close button named, or one that cannot be pressed yet, a plain frame runs so that
      // the ad can get on.
      engine::GameObject* button = close.empty() ? nullptr : w_.objects().find(close);
      if (button && button->uiButton && button->uiButton->interactable)
        tap(close);
      else
        frameOnce();
      continue;
    }
    // The prompt is looked for only when nothing covers the game; after each tap the loop looks
    // again, as another cover or prompt may have come up.
    if (!answer.empty() && w_.objects().find(answer)) {
      tap(answer);
      continue;
    }
    break;
  }
  playingAds_ = false;
}

// Aims at the collider's offset point, not the object's origin: at x 2 with offset 0.5 and scale 2
// the press lands on x 3. A UI button is pressed at its own position.
bool Driver::pointAt(const std::string& name, engine::Vec2& screen, std::string& message) {
  engine::GameObject* o = w_.objects().find(name);
  if (!o) {
    message = "no active object named \"" + name + "\"";
    return false;
  }
  engine::Vec3 p = w_.hierarchy().position(*o);
  if (o->collider && !o->uiButton) {
    engine::Vec3 s = w_.hierarchy().lossyScale(*o);
    p.x += o->collider->offset.x * s.x;
    p.y += o->collider->offset.y * s.y;
  }
  screen = w_.viewport().worldToScreen(p);
  return true;
}

// A command that failed keeps its own code and message; a content error replaces only a success.
int Driver::run(const Command& c, std::string& message) {
  int rc = runCommand(c, message);
  if (rc == EXIT_DONE && !w_.log().firstContentError().empty()) {
    message = "line " + std::to_string(c.line) + ": " + w_.log().firstContentError();
    return EXIT_CONTENT;
  }
  return rc;
}

// Takes the number and form of the arguments as checked by checkCommand, so words are indexed and
// converted here without another test.
int Driver::runCommand(const Command& c, std::string& message) {
  auto& in = w_.input();
  const auto& a = c.args;
  auto num = [](const std::string& s) { return std::strtof(s.c_str(), nullptr); };
  auto fail = [&](const std::string& m, int code = EXIT_USAGE) {
    message = "line " + std::to_string(c.line) + ": " + m;
    return code;
  };
  const std::string& v = c.verb;
  // No frame runs while paused, so the game would not get to see the input.
  if (w_.paused() &&
      (v == "tap" || v == "press" || v == "drag" || v == "move" || v == "release" || v == "back"))
    return fail("the app is in the background (pause): " + v + " needs a resume first");
  if (v == "wait") {
    step(framesFor(num(a[0])));
  } else if (v == "frames") {
    step(static_cast<int>(wholeNumber(a[0])));  // checked to fit before the run
  } else if (v == "tap" || v == "press" || v == "drag") {
    engine::Vec2 p;
    if (a.size() == 2 && v == "press") {
      p = w_.viewport().worldToScreen({num(a[0]), num(a[1]), 0});
    } else if (!pointAt(unquote(a[0]), p, message)) {
      return fail(message);
    }
    // The press gets its own frame before the pointer moves or lifts. press stops there and leaves
    // the pointer down for a later move or release.
    pointer(Pointer::Down, p);
    step();
    if (v == "drag") {
      // Without a time a drag takes 0.5 s, which is 30 frames; a time of 0 still gets one frame to
      // reach the target.
      float secs = a.size() == 4 ? num(a[3]) : 0.5f;
      p = glide(p, w_.viewport().worldToScreen({num(a[1]), num(a[2]), 0}), std::max(1, framesFor(secs)));
    }
    if (v != "press") {
      pointer(Pointer::Up, p);
      step();
    }
  } else if (v == "move") {
    glide(in.pointer, w_.viewport().worldToScreen({num(a[0]), num(a[1]), 0}),
          a.size() == 3 ? std::max(1, framesFor(num(a[2]))) : 1);
  } else if (v == "release") {
    pointer(Pointer::Up, in.pointer);
    step();
  } else if (v == "back") {
    // Both are set before the same frame, so back is a whole key stroke within it.
    in.backPressed = true;
    in.backReleased = true;
    step();
  } else if (v == "pause" || v == "resume") {
    w_.setPaused(v == "pause");
  } else if (v == "net") {
    w_.device().flags().reachability = a[0] == "on" ? engine::Reachability::Wifi : engine::Reachability::None;
  } else if (v == "pref") {
    // The opening quote picks the type: "5" is stored as text, 5 as an int.
    if (a[1].front() == '"')
      w_.device().setString(unquote(a[0]), unquote(a[1]));
    else
      w_.device().setInt(unquote(a[0]), static_cast<int>(wholeNumber(a[1])));
  } else if (v == "call") {
    engine::GameObject* o = w_.objects().findAny(unquote(a[0]));
    if (!o) return fail("no object named \"" + a[0] + "\"");
    w_.sendStep(o->id, a[1], a.size() == 3 ? static_cast<int>(wholeNumber(a[2])) : 0);
  } else if (v == "print") {
    engine::GameObject* o = w_.objects().findAny(unquote(a[0]));
    if (!o) return fail("no object named \"" + a[0] + "\"");
    printObject(*o);
  } else if (v == "screenshot") {
    // This reason stands when the run was given no screenshot function.
    std::string why = "no screenshots in this run";
    if (!shot_ || !shot_(w_, unquote(a[0]), why)) return fail(why, EXIT_CONTENT);
  } else if (v == "expect") {
    return checkExpectation(w_, sink_, cursor_, c, message);
  } else if (const engine::ScriptCommands::Command* command = commands_ ? commands_->find(v) : nullptr) {
    if (std::string why = command->run(w_, a); !why.empty()) return fail(why);
  }
  return EXIT_DONE;
}

// A part the object lacks is written as null instead of being left out, so each line carries the
// same fields.
void Driver::printObject(const engine::GameObject& o) {
  auto line = w_.trace().line("object");
  line.str("name", o.name).boolean("active", w_.objects().activeInHierarchy(o));
  line.raw("pos", vec(w_.hierarchy().position(o))).raw("local", vec(o.localPos)).num("rot", o.localRot);
  line.raw("scale", vec(o.localScale));
  if (o.sprite) {
    const auto& t = o.sprite->tint;
    line.raw("tint", "[" + numberText(t.r) + "," + numberText(t.g) + "," + numberText(t.b) + "," +
                         numberText(t.a) + "]");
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
    // A removed behaviour can still be in the list, and is passed over here.
    if (b->removed()) continue;
    // The text starts as "[", so a length above 1 means a name is already in and a comma is due.
    if (names.size() > 1) names += ',';
    engine::Trace::appendEscaped(names, b->typeName());
  }
  line.raw("behaviours", names + "]");
  if (o.uiImage)
    line.num("fill", o.uiImage->fill);
  else
    line.null("fill");
}

}  // namespace driver
