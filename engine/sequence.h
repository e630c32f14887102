// Timed sequences as C++20 coroutines: a script's step list reads top to bottom with its waits.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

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
      return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    std::suspend_always await_transform(Wait w) {
      seconds = w.seconds;
      clock = w.clock;
      waiting = true;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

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
