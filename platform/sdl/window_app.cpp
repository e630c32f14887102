#include "platform/sdl/window_app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <deque>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/persistent_store.h"
#include "engine/read_file.h"
#include "platform/driver/driver.h"
#include "platform/driver/input_recorder.h"
#include "platform/error_screen.h"
#include "platform/frame_stats.h"
#include "platform/input_folder.h"
#include "platform/run.h"
#include "platform/sdl/audio.h"
#include "platform/sdl/background_job.h"
#include "platform/sdl/browser_page.h"
#include "platform/sdl/large_blocks.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/scene_prefetch.h"
#include "platform/trace_output.h"

namespace sdlfront {
namespace {

constexpr float DT = 1.0f / 60.0f;

constexpr float LOGICAL_W = 1280, LOGICAL_H = 720;

class WindowApp {
 public:
  WindowApp(const platform::Options& o, const platform::Game& game) : o_(o), game_(game) {}
  ~WindowApp();
  int run();

 private:
  bool open();
  bool openWindow(int w, int h);
  // The output, in its pixels: the renderer lays the view and the overlays out in it.
  SDL_Rect output() const;
  // Logical units (the 1280x720 the art is drawn for) an output pixel is: the output's 16:9 letterbox is
  // 1280 wide, so a 16:9 window gives the world the headless screen exactly.
  float logicalPerPixel() const;
  // The world's screen follows the output's shape, so the view and the overlays lay out on it as drawn.
  void followOutput();
  engine::Vec2 toLogical(float windowX, float windowY) const;
  void pumpEvents();
  void applyOneFrameOfInput();
  void simulate();
  void present();
  // A frame is out (drawn, or left on screen as it was): --stats counts it.
  void frameOut();
  void setBackground(bool background);
  bool screenshot(const std::string& file);
  int runScript();
  bool tick();
  int finish();
  int outputsWritten(int code);
  // In a page: the window takes the canvas's size in screen pixels whenever the page changes it.
  void followCanvas();
  // A script's press, move or release played as a finger on the window, through its own input.
  void touch(driver::Driver::Pointer action, engine::Vec2 logical);
  static void idle(double seconds);

  platform::Options o_;
  const platform::Game& game_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<ScenePrefetch> prefetch_;
  std::unique_ptr<DeviceAudio> audio_;
  std::unique_ptr<driver::RecordingSink> sink_;
  platform::TraceOutput trace_;
  std::unique_ptr<platform::Run> run_;
  platform::InputFolder input_;
  driver::InputRecorder recorder_;
  bool background_ = false;
  bool returning_ = false;  // the page's tab is shown again: back once the time away has passed
  bool closed_ = false;
  bool errorShown_ = false;
  bool cursorShown_ = true;
  bool fingerDown_ = false;
  bool exposed_ = true;
  SDL_FingerID activeFinger_ = 0;
  std::unique_ptr<platform::FrameStats> stats_;
  BrowserPage page_;
  Uint64 last_ = 0;
  double acc_ = DT;  // the first frame goes out at once, not a step later
};

WindowApp::~WindowApp() {
  if (stats_) stats_->print(stderr);
  recorder_.close();
  run_.reset();  // the world's sounds stop before the device closes
  audio_.reset();
  prefetch_.reset();
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  TTF_Quit();
  IMG_Quit();
  SDL_Quit();
}

bool WindowApp::open() {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the software renderer blits straight to the window
  if (!trace_.open(o_.trace)) return false;
  sink_ = std::make_unique<driver::RecordingSink>(trace_.stream());
  if (!o_.record.empty() && !recorder_.open(o_.record)) {
    std::cerr << "coolfix: cannot write the recording to " << o_.record << '\n';
    return false;
  }
  // The replay's networks answer as this session's did.
  recorder_.command("ads " + o_.ads);
  audio_ = std::make_unique<DeviceAudio>(o_.contentDir);
  renderer_ = std::make_unique<Renderer>(nullptr, o_.contentDir);
  // What a 24-bit display gives a window, for the art prepared while it opens; its own format replaces it
  // then.
  renderer_->art().setOpaqueFormat(SDL_PIXELFORMAT_RGB888);
  prefetch_ = std::make_unique<ScenePrefetch>(o_.contentDir, game_.overlays);
  int w = o_.windowW > 0 ? o_.windowW : 1280, h = o_.windowH > 0 ? o_.windowH : 720;
  page_.canvasPixels(w, h);
  // The game starts while SDL opens the window, and the first scene's art is rasterised meanwhile from a
  // scratch world of that scene (its objects only): none of the three waits for another. Nothing of
  // SDL's video is touched off this thread.
  auto sceneFiles = std::make_shared<engine::SceneFiles>();
  BackgroundJob starting, drawing;
  starting.start([this, sceneFiles] {
    run_ = platform::startRun(game_, o_, o_.dataDir, sink_.get(), audio_.get(), LOGICAL_W, LOGICAL_H,
                              sceneFiles);
  });
  drawing.start([this, w, h, sceneFiles] {
    withSceneObjects(o_.contentDir, sceneFiles, 0, [&](engine::World& scene) {
      renderer_->prepare(scene, SDL_Rect{0, 0, w, h});
    });
  });
  const bool shown = openWindow(w, h);
  // The window's picture is cleared while the first scene is still being prepared: its pages come from the
  // system now, not one by one in the first frame.
  if (shown) {
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
    SDL_RenderClear(sdl_);
    SDL_RenderFlush(sdl_);
  }
  starting.join();
  drawing.join();
  if (!shown || !run_) return false;
  renderer_->attach(sdl_);
  renderer_->art().setOpaqueFormat(renderer_->keepsFrame() ? SDL_GetWindowPixelFormat(window_) : 0);
  run_->world->device().setUrlHook([](std::string_view url) { SDL_OpenURL(std::string(url).c_str()); });
  return true;
}

bool WindowApp::openWindow(int w, int h) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "coolfix: no display (" << SDL_GetError() << "); try --headless --autoplay\n";
    return false;
  }
  IMG_Init(IMG_INIT_PNG);
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas; the window is its pixels, so software drawing is as sharp as the screen.
  const Uint32 flags = 0;
#else
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow("Coolfix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    std::cerr << "coolfix: cannot open a window: " << SDL_GetError() << '\n';
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  // Flat 2D art from cached textures draws fast in software, and no GL stack is loaded for it;
  // SDL_RENDER_DRIVER still picks another renderer when set.
  const char* driver = SDL_getenv("SDL_RENDER_DRIVER");
  sdl_ = SDL_CreateRenderer(window_, -1, driver && *driver ? 0 : SDL_RENDERER_SOFTWARE);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, 0);
  if (!sdl_) {
    std::cerr << "coolfix: cannot draw in the window: " << SDL_GetError() << '\n';
    return false;
  }
  return true;
}

SDL_Rect WindowApp::output() const {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  return {0, 0, ow, oh};
}

float WindowApp::logicalPerPixel() const {
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  return LOGICAL_W / std::max(1.0f, std::min(float(ow), float(oh) * 16 / 9));
}

void WindowApp::followOutput() {
  int ow = 1, oh = 1;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  const float k = logicalPerPixel();
  run_->world->viewport().setScreenSize(float(ow) * k, float(oh) * k);
}

engine::Vec2 WindowApp::toLogical(float x, float y) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  float px = x * float(ow) / float(ww), py = y * float(oh) / float(wh);  // high-DPI: window points to pixels
  const float k = logicalPerPixel();
  return {px * k, py * k};
}

void WindowApp::setBackground(bool background) {
  if (background == background_) return;
  background_ = background;
  run_->world->setPaused(background);
  recorder_.command(background ? "pause" : "resume");
}

void WindowApp::pumpEvents() {
  followOutput();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          exposed_ = true;
#ifdef __EMSCRIPTEN__
        // A page is in the background while its tab is hidden (no frames come then), not while another part
        // of the browser has the focus, nor while SDL makes its canvas anew. The time it was away passes
        // before it comes back.
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN && page_.hidden())
          setBackground(true);
        else if (e.window.event == SDL_WINDOWEVENT_SHOWN && background_ && !page_.hidden())
          returning_ = true;
#else
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          setBackground(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
          setBackground(false);
#endif
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11) {
          bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          input_.push({platform::PendingInput::Back, {}});
        }
        break;
      case SDL_MOUSEMOTION:
        input_.push({platform::PendingInput::Move, toLogical(float(e.motion.x), float(e.motion.y))});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        input_.push(
            {e.type == SDL_MOUSEBUTTONDOWN ? platform::PendingInput::Down : platform::PendingInput::Up,
             toLogical(float(e.button.x), float(e.button.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        engine::Vec2 at = toLogical(e.tfinger.x * float(ww), e.tfinger.y * float(wh));
        if (e.type == SDL_FINGERDOWN) {
          if (fingerDown_) break;  // one finger is the pointer; others are ignored
          fingerDown_ = true, activeFinger_ = e.tfinger.fingerId;
          input_.push({platform::PendingInput::Down, at});
        } else if (e.type == SDL_FINGERUP) {
          if (!fingerDown_ || activeFinger_ != e.tfinger.fingerId) break;
          fingerDown_ = false;
          input_.push({platform::PendingInput::Up, at});
        } else if (fingerDown_ && activeFinger_ == e.tfinger.fingerId) {
          input_.push({platform::PendingInput::Move, at});
        }
        break;
      }
      default:
        break;
    }
  }
}

void WindowApp::applyOneFrameOfInput() {
  if (auto command = input_.applyOneFrame(*run_->world))
    recorder_.command(*command);
  else
    recorder_.idle();
}

void WindowApp::simulate() {
  applyOneFrameOfInput();
  run_->world->frame(DT);
  sink_->flush();
  // Broken content would leave the player on a frozen scene; say what is wrong instead.
  if (!errorShown_ && !run_->world->log().firstContentError().empty()) {
    errorShown_ = true;
    platform::showErrorScreen(*run_->world, run_->world->log().firstContentError());
  }
}

void WindowApp::present() {
  engine::World& w = *run_->world;
  bool wantCursor = w.device().flags().cursorVisible;
  if (wantCursor != cursorShown_)
    SDL_ShowCursor(wantCursor ? SDL_ENABLE : SDL_DISABLE), cursorShown_ = wantCursor;
  SDL_Rect vp = output();
  prefetch_->poll(w, *renderer_, vp);
  // A scene whose scripts have not started is not shown as built: the last frame stays one frame longer while
  // the scene's art is taken up, and the next frame, its first, only draws.
  if (!exposed_ && w.sceneAwaitsStart()) {
    renderer_->getReady(w, vp);
    return;
  }
  // An unchanged frame stays on screen as it is: nothing to draw or send to the display.
  if (!exposed_ && !renderer_->changedSince(w, vp)) return;
  if (exposed_) renderer_->invalidate();
  exposed_ = false;
  renderer_->draw(w, vp);
  // Only what changed goes to the screen; a renderer that keeps no frame presents whole.
  const std::vector<SDL_Rect>& changed = renderer_->changed();
  if (!renderer_->keepsFrame()) {
    SDL_RenderPresent(sdl_);
  } else if (!changed.empty()) {
    SDL_RenderFlush(sdl_);
    SDL_UpdateWindowSurfaceRects(window_, changed.data(), static_cast<int>(changed.size()));
  }
  if (stats_) platform::stampFirstFrame();
  page_.firstFrameShown();
  if (w.clock().frame % 120 == 0) renderer_->art().trim();
}

void WindowApp::frameOut() {
  handBackUnusedLargeBlocks();
  if constexpr (!HAS_THREADS) audio_->makeSome(2.0);
  if (stats_) stats_->frameEnds(run_->world->scenes().index(), run_->world->scenes().name());
}

bool WindowApp::screenshot(const std::string& file) {
  exposed_ = true;  // read back a freshly drawn frame
  present();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  // Reading the window back is not a frame's work.
  if (stats_) stats_->frameBegins();
  return ok;
}

void WindowApp::followCanvas() {
  int w = 0, h = 0, ww = 0, wh = 0;
  if (!page_.canvasPixels(w, h)) return;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (w == ww && h == wh) return;
  SDL_SetWindowSize(window_, w, h);
  exposed_ = true;
}

void WindowApp::touch(driver::Driver::Pointer action, engine::Vec2 at) {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  // The inverse of toLogical: the world's screen into output pixels, then into window points.
  const float k = logicalPerPixel();
  const float x = at.x / k * float(ww) / float(ow), y = at.y / k * float(wh) / float(oh);
  const int phase = action == driver::Driver::Pointer::Down   ? 0
                    : action == driver::Driver::Pointer::Move ? 1
                                                              : 2;
#ifdef __EMSCRIPTEN__
  page_.touch(phase, x / float(ww), y / float(wh));
#else
  SDL_Event e{};
  e.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.touchId = 1, e.tfinger.fingerId = 1, e.tfinger.pressure = 1;
  e.tfinger.x = x / float(ww), e.tfinger.y = y / float(wh);
  SDL_PushEvent(&e);
#endif
  pumpEvents();
  input_.placePointer(*run_->world);
}

// A driver script in the window: every frame is drawn, and `screenshot` reads the window back.
int WindowApp::runScript() {
  std::string error;
  // A pipe, a device or a huge file as the script is refused, never waited on or read whole.
  const std::optional<std::string> text = engine::readFile(o_.script, driver::MAX_SCRIPT_BYTES, error);
  if (!text) {
    std::cerr << "coolfix: the script " << error << '\n';
    return driver::EXIT_USAGE;
  }
  std::istringstream in(*text);
  std::vector<driver::Command> commands;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    auto c = driver::parseLine(line, n, error, &game_.commands);
    if (!error.empty()) {
      std::cerr << error << '\n';
      return driver::EXIT_USAGE;
    }
    if (c) commands.push_back(std::move(*c));
  }
  driver::Driver d(
      *run_->world, *sink_,
      [this](engine::World&, const std::string& f, std::string& why) {
        if (screenshot(f)) return true;
        why = "could not write the screenshot " + f + ": " + SDL_GetError();
        return false;
      },
      &game_.commands);
  const double freq = double(SDL_GetPerformanceFrequency());
  Uint64 began = 0;
  d.beforeFrame = [this, &began](engine::World&) {
    began = SDL_GetPerformanceCounter();
    if (!o_.touch) return;
    pumpEvents();
    applyOneFrameOfInput();
  };
  d.afterFrame = [this, &began, freq](engine::World& w) {
    SDL_PumpEvents();
    present();
    frameOut();
    const Uint64 now = SDL_GetPerformanceCounter();
    page_.afterFrame(w.device().prefs().commits(), double(now) / freq);
    page_.frameTook(double(now - began) * 1000.0 / freq);
  };
  if (o_.touch) d.pointerVia = [this](driver::Driver::Pointer action, engine::Vec2 at) { touch(action, at); };
  for (const auto& c : commands) {
    std::string msg;
    int rc = d.run(c, msg);
    sink_->flush();
    if (rc) {
      std::cerr << msg << '\n';
      return rc;
    }
    if (run_->world->device().flags().quitRequested) break;
  }
  return driver::EXIT_DONE;
}

int WindowApp::run() {
#ifdef __GLIBC__
  // Art comes and goes by the megabyte: a fixed threshold maps each picture alone, so a freed one leaves the
  // process at once instead of raising the threshold and staying in the heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  manageLargeBlocks();
  if (o_.stats) stats_ = std::make_unique<platform::FrameStats>();
  if (!open()) return driver::EXIT_CONTENT;
  if (stats_) stats_->frameBegins();
  if (!o_.script.empty()) {
    const int code = outputsWritten(runScript());
    page_.gameOver(code);
#ifndef __EMSCRIPTEN__
    return code;
#else
    // A page plays on from where its script left it (its uploads go on too); the trace ends with the script.
    sink_->endOutput();
    trace_.close();
#endif
  }
  last_ = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
  // The browser calls each frame; this never returns, and the app lives on with the page.
  emscripten_set_main_loop_arg(
      [](void* app) {
        auto* self = static_cast<WindowApp*>(app);
        if (self->tick()) return;
        emscripten_cancel_main_loop();
        self->page_.gameOver(self->finish());
      },
      this, 0, true);
#endif
  while (tick()) {
  }
  return finish();
}

int WindowApp::finish() {
  if (std::string why; !run_->finish(why)) {
    std::cerr << why << '\n';
    return outputsWritten(driver::EXIT_CONTENT);
  }
  return outputsWritten(driver::EXIT_DONE);
}

// A trace or recording the disk did not take is no record of the session: a run that says so, not one done.
int WindowApp::outputsWritten(int code) {
  auto failed = [&](const std::string& what, const std::string& file) {
    std::cerr << "coolfix: could not write the " << what << " to " << file << '\n';
    if (code == driver::EXIT_DONE) code = driver::EXIT_CONTENT;
  };
  if (trace_.stream()) sink_->flush();
  if (!trace_.flushed() && code == driver::EXIT_DONE) code = driver::EXIT_CONTENT;
  if (!recorder_.close()) failed("recording", o_.record);
  return code;
}

// Waits out part of a frame; the browser paces its own frames, and a wait there would only spin.
void WindowApp::idle(double seconds) {
#ifndef __EMSCRIPTEN__
  SDL_Delay(static_cast<Uint32>(std::max(1.0, seconds * 1000.0)));
#else
  static_cast<void>(seconds);
#endif
}

// One turn of the loop, fixed 1/60 s steps so that a recorded session replays frame for frame. False once the
// game is over.
bool WindowApp::tick() {
  if (closed_ || run_->world->device().flags().quitRequested) return false;
  const Uint64 began = SDL_GetPerformanceCounter();
  followCanvas();
  pumpEvents();
  Uint64 now = SDL_GetPerformanceCounter();
  const double freq = double(SDL_GetPerformanceFrequency());
  acc_ += double(now - last_) / freq;
  last_ = now;
  // In the background no frame runs, but real time passes in whole steps, as a replay of this session has it.
  if (background_) {
    while (acc_ >= DT) {
      run_->world->passRealTime(DT);
      recorder_.idle();
      acc_ -= DT;
    }
    handBackUnusedLargeBlocks();
    if (std::exchange(returning_, false)) setBackground(false);
    idle(0.030);
    return true;
  }
  if (acc_ > 0.1) acc_ = 0.1;  // after a stall, catch up a few frames, not seconds
  bool stepped = false;
  if (stats_ && acc_ >= DT) stats_->frameBegins();
  while (acc_ >= DT) {
    simulate();
    acc_ -= DT;
    stepped = true;
  }
  // Draw only what changed; sleep out the rest of the frame instead of spinning.
  if (!stepped) {
    idle(DT - acc_);
    return true;
  }
  present(), frameOut();
  page_.afterFrame(run_->world->device().prefs().commits(), double(now) / freq);
  page_.frameTook(double(SDL_GetPerformanceCounter() - began) * 1000.0 / freq);
  return true;
}

}  // namespace

int runWindow(const platform::Options& opts, const platform::Game& game) {
#ifdef __EMSCRIPTEN__
  // The browser's main loop outlives this call's stack: the app is kept for the page's lifetime.
  return (new WindowApp(opts, game))->run();
#else
  WindowApp app(opts, game);
  return app.run();
#endif
}

}  // namespace sdlfront
