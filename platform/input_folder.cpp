#include "platform/input_folder.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// The command for the pointer's place; the live pointer snaps to what the script will say, so both runs
// agree.
std::string at(const char* verb, engine::World& w) {
  engine::Vec3 p = w.viewport().screenToWorld(w.input().pointer);
  char x[32], y[32];
  std::snprintf(x, sizeof x, "%.4f", double(p.x));
  std::snprintf(y, sizeof y, "%.4f", double(p.y));
  w.input().pointer = w.viewport().worldToScreen({std::strtof(x, nullptr), std::strtof(y, nullptr), 0});
  return std::string(verb) + " " + x + " " + y;
}
}  // namespace

std::optional<std::string> InputFolder::applyOneFrame(engine::World& w) {
  engine::InputState& in = w.input();
  bool moved = false;
  while (!pending_.empty()) {
    PendingInput p = pending_.front();
    if (p.kind == PendingInput::Move) {
      in.pointer = raw_ = p.at, moved = true;
      pending_.pop_front();
      continue;
    }
    bool samePlace = p.kind == PendingInput::Back || (p.at.x == raw_.x && p.at.y == raw_.y);
    // A press or release somewhere new gets the move in this frame and the edge in the next, as a script has
    // it.
    if (!samePlace) {
      in.pointer = raw_ = p.at, moved = true;
      break;
    }
    if (moved) break;
    pending_.pop_front();
    if (p.kind == PendingInput::Down) {
      if (in.pointerDown) continue;
      in.pointerDown = in.pressed = true;
      return at("press", w);
    }
    if (p.kind == PendingInput::Up) {
      if (!in.pointerDown) continue;
      in.pointerDown = false, in.released = true;
      return "release";
    }
    in.backPressed = in.backReleased = true;
    return "back";
  }
  if (moved) return at("move", w);
  return std::nullopt;
}

void InputFolder::placePointer(engine::World& w) {
  while (!pending_.empty() && pending_.front().kind == PendingInput::Move) {
    w.input().pointer = raw_ = pending_.front().at;
    pending_.pop_front();
  }
  if (!pending_.empty() && pending_.front().kind != PendingInput::Back)
    w.input().pointer = raw_ = pending_.front().at;
}

}  // namespace platform
