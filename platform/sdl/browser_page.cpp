#include "platform/sdl/browser_page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sdlfront {

namespace {
constexpr double COPY_AT_MOST_EVERY = 1.0;  // seconds, for commits that carry only analytics
}  // namespace

// clang-format off
#ifdef __EMSCRIPTEN__
// The page's script owns the storage: it starts the copy, or queues one after the copy under way.
EM_JS(void, pageCopySaves, (), {
  if (Module.coolfixCopySaves) Module.coolfixCopySaves();
});
EM_JS(void, pageFrameTook, (double ms), {
  if (Module.coolfixFrameTook) Module.coolfixFrameTook(ms);
});
EM_JS(void, pageFirstFrame, (), {
  if (Module.coolfixFirstFrame) Module.coolfixFirstFrame();
});
EM_JS(void, pageGameOver, (int code), {
  if (Module.coolfixGameOver) Module.coolfixGameOver(code);
});
// Dispatched on the canvas, so it takes the page's own way in: its listeners, its coordinates.
EM_JS(void, pageTouch, (int phase, double x, double y), {
  const canvas = Module.canvas;
  const r = canvas.getBoundingClientRect();
  const t = new Touch({
    identifier : 1,
    target : canvas,
    clientX : r.left + x * r.width,
    clientY : r.top + y * r.height,
    force : 1
  });
  const down = phase != 2;
  canvas.dispatchEvent(new TouchEvent([ "touchstart", "touchmove", "touchend" ][phase], {
    bubbles : true,
    cancelable : true,
    touches : down ? [t] : [],
    targetTouches : down ? [t] : [],
    changedTouches : [t]
  }));
});
// Above twice the CSS pixels a phone's screen shows little more, and every frame copies them all.
EM_JS(int, pageCanvasPixels, (int* w, int* h), {
  const canvas = Module.canvas;
  if (!canvas) return 0;
  const r = canvas.getBoundingClientRect();
  const ratio = Math.min(window.devicePixelRatio || 1, 2);
  HEAP32[w >> 2] = Math.max(1, Math.round(r.width * ratio));
  HEAP32[h >> 2] = Math.max(1, Math.round(r.height * ratio));
  return 1;
});
EM_JS(int, pageHidden, (), {
  return document.hidden ? 1 : 0;
});
#else
int pageHidden() { return 0; }
int pageCanvasPixels(int*, int*) { return 0; }
void pageTouch(int, double, double) {}
void pageCopySaves() {}
void pageFrameTook(double) {}
void pageFirstFrame() {}
void pageGameOver(int) {}
#endif
// clang-format on

void BrowserPage::afterFrame(const engine::PersistentStore::Commits& commits, double now) {
  if (commits.any == copied_.any) return;
  if (commits.saves == copied_.saves && now - lastCopy_ < COPY_AT_MOST_EVERY) return;
  copied_ = commits;
  lastCopy_ = now;
  pageCopySaves();
}

void BrowserPage::frameTook(double ms) {
  pageFrameTook(ms);
}

void BrowserPage::firstFrameShown() {
  if (firstShown_) return;
  firstShown_ = true;
  pageFirstFrame();
}

bool BrowserPage::canvasPixels(int& w, int& h) const {
  return pageCanvasPixels(&w, &h) != 0;
}

bool BrowserPage::hidden() const {
  return pageHidden() != 0;
}

void BrowserPage::touch(int phase, float x, float y) {
  pageTouch(phase, x, y);
}

void BrowserPage::gameOver(int code) {
  pageGameOver(code);
}

}  // namespace sdlfront
