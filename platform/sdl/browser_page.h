// The page around the game in a browser: the saves copied out to the browser's storage after the frames that
// committed them, and what the page shows or measures told to it (the first frame, each frame's time, the
// end). Outside a browser every call does nothing.
#pragma once

#include "engine/persistent_store.h"

namespace sdlfront {

class BrowserPage {
 public:
  // After each frame: a commit that carried a save is copied out at once, any other within a second.
  void afterFrame(const engine::PersistentStore::Commits& commits, double nowSeconds);
  // The main thread's time for one frame that ran the game, in milliseconds.
  void frameTook(double ms);
  void firstFrameShown();
  // The page's tab is not shown.
  bool hidden() const;
  // A touch of the page's canvas as a finger makes it (0 start, 1 move, 2 end), at a share of its width and
  // height.
  void touch(int phase, float x, float y);
  // The canvas's size on screen in device pixels (its CSS size times the pixel ratio, at most 2); false
  // outside a page.
  bool canvasPixels(int& w, int& h) const;
  void gameOver(int code);

 private:
  engine::PersistentStore::Commits copied_;
  double lastCopy_ = -1e9;
  bool firstShown_ = false;
};

}  // namespace sdlfront
