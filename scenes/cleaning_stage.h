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

// What differs between the stages' completions, in both cleaning scenes.
struct StageEnd {
  std::string_view tool, tip, sound, drag;
  std::string_view particle;  // the tool's own effect to stop; may be empty
  std::string_view burst, chime, next;
  float delay;
};

// A stage is done: the tool springs out and goes dead, its sound and effect stop, a chime and burst play,
// the next step is called after the delay, and the stage's guard flag is set so this runs once.
void endStage(engine::Behaviour& script, bool& check, const StageEnd& s);

// A spot's alpha, its cleaning state; a missing spot reads NaN and so passes no threshold.
float spotAlpha(engine::World& w, std::string_view name);

}  // namespace game::cleaning
