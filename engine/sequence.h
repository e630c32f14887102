// Timed sequences as C++20 coroutines: a script's step list reads top to bottom with its waits.
#pragma once

#include <exception>
#include <utility>
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
// The browser build's standard library has them only under their draft name.
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

enum class Clock { Game, Real };

// co_await wait(0.5) in game time, co_await waitReal(0.5) in real time.
struct Wait {
  double seconds;
  Clock clock;
};
inline Wait wait(double s) {
  return {s, Clock::Game};
}
inline Wait waitReal(double s) {
  return {s, Clock::Real};
}

class Sequence {
 public:
  struct promise_type {
    double seconds = 0;
    Clock clock = Clock::Game;
    bool waiting = false;
    Sequence get_return_object() {
      return Sequence{coro::coroutine_handle<promise_type>::from_promise(*this)};
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    coro::suspend_always await_transform(Wait w) {
      seconds = w.seconds;
      clock = w.clock;
      waiting = true;
      return {};
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

}  // namespace engine
