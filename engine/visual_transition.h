// Each transition sprite's ramp in and out, and a fading sprite's cross-fade between pictures: how the
// renderer draws it and its children this frame. Drawn only: it reads the objects, never writes them, and
// never traces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

class ObjectStore;
class Hierarchy;

class VisualTransitions {
 public:
  // How an object is drawn this frame, over what its own state says.
  struct Look {
    bool leaving = false;                   // hidden, but still drawn going out
    float alpha = 1;                        // times its tint's alpha; going out, times `shownAlpha`
    float shownAlpha = 1;                   // the tint alpha it was last shown with
    float squash = 1;                       // its width, and its distance across from `aboutX`, times this
    float aboutX = 0;                       // the world x it squashes about: its transition sprite's centre
    const std::string* oldFrame = nullptr;  // fading between pictures: the one it fades from
    float oldAlpha = 0;                     // and that picture's alpha, times its tint's
  };

  // Notes each transition sprite shown or hidden since the last frame, at world time `now`; while the scene
  // `settling` (built, its scripts starting), a change is taken at once, as the scene's first look.
  void update(ObjectStore& objects, const Hierarchy& h, double now, bool settling);
  // The look of `o`, from its own or its nearest ancestor's transition.
  Look look(const ObjectStore& objects, const GameObject& o) const;

 private:
  struct Ramp {
    uint32_t gen = UINT32_MAX;  // the slot's object it is for
    bool shown = false;
    double since = -1e9;  // when it was last shown or hidden
    float shownAlpha = 1;
    float aboutX = 0;
    std::string frame, oldFrame;
    double frameSince = -1e9;
  };
  static bool shownNow(const ObjectStore& objects, const GameObject& o);

  std::vector<Ramp> ramps_;  // by object slot
  double now_ = 0;
};

}  // namespace engine
