// The frame a target keeps from one present to the next (the software renderer draws into the window's own
// surface): a frame redraws only the parts where an item changed, moved or went, and says which parts those
// are so the window sends only them to the screen.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/sdl/dirty_region.h"
#include "platform/sdl/display_list.h"

namespace sdlfront {

class KeptFrame {
 public:
  // A part of the output to draw: cleared first unless an item lays its own pixels over all of it, from
  // `from`.
  struct Part {
    SDL_Rect rect;
    size_t from;  // the first item drawn; items below it are hidden
    bool clear;
  };
  struct Plan {
    bool whole = true;  // the whole output, the bars beside the view cleared too
    std::vector<Part> parts;
  };

  void attach(SDL_Renderer* r);
  // Whether the target keeps the last frame drawn.
  bool keeps() const { return keeps_; }
  // The next frame is drawn whole: what is on screen may not be the last frame drawn (an exposed window).
  void invalidate() { valid_ = false; }
  // Forgets the frames drawn: the next is a first one.
  void forget();

  // Whether the view is the one last noted, and noting it: the view of each frame drawn or made ready.
  bool sameView(const FrameView& v) const;
  void noteView(const FrameView& v);
  // For each item, whether it is a picture scaled below its own size whose scale moved since the last frame.
  void shrinking(const DisplayList& list, std::vector<bool>& out) const;
  // False when the last frame drawn would come out the same.
  bool changedSince(const FrameView& v, const DisplayList& signed_) const;

  // What to draw of this frame's list into an output of ow x oh; `fresh` (a screenshot, a new scene, a zoom's
  // art taken up) draws it whole.
  const Plan& plan(const DisplayList& list, const FrameView& v, int ow, int oh, bool fresh);
  // Remembers the frame just drawn from `list`, whose signatures it takes: the next frame is drawn over it.
  void remember(DisplayList& list, bool exact);
  // The parts of the output the last frame drawn changed.
  const std::vector<SDL_Rect>& changed() const { return changed_; }

 private:
  bool keeps_ = false;  // the target keeps the last frame drawn
  bool valid_ = false;  // and it holds the frame drawn last, at keptW_ x keptH_
  int keptW_ = 0, keptH_ = 0;
  int ow_ = 0, oh_ = 0;  // the output the plan is for
  engine::Vec2 centre_, half_;
  FrameView areas_;  // the view's and the overlays' rects last noted
  std::vector<DisplayList::Signature> signatures_;
  std::vector<SDL_Rect> rects_;   // each item's pixels in the last frame
  std::vector<SDL_Rect> specks_;  // each particle's pixels in the last frame
  DirtyRegion dirty_;
  Plan plan_;
  std::vector<SDL_Rect> changed_;
};

}  // namespace sdlfront
