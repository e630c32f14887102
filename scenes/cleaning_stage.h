// What the exterior and interior cleaning scenes do alike: tool buttons, tools sliding in, a stage's end.
#pragma once

#include <string_view>

#include "engine/behaviour.h"
#include "engine/tween.h"

namespace game::cleaning {

// Makes a tool button tappable and wobbling.
void wakeButton(engine::Behaviour& script, std::string_view button);

// The tapped button goes still and the tool slides to its working place; `then` runs on the script when it is
// there.
void slideIn(engine::Behaviour& script, std::string_view button, std::string_view tool, float x, float y,
             std::string_view then);

// The tool becomes draggable and pulses.
void addDrag(engine::Behaviour& script, std::string_view tool, std::string_view drag);

struct StageEnd {
  std::string_view tool, tip, sound, drag, particle, burst, chime, next;  // particle may be empty
  float delay;
};

// A stage is done: the tool springs out and goes dead, its sound and effect stop, a chime and burst play,
// and the next step is called after the delay.
void endStage(engine::Behaviour& script, const StageEnd& s);

}  // namespace game::cleaning
