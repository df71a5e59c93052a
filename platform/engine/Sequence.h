#pragma once
// Timed sequences: C++20 coroutines that wait for the next frame, the end of the frame, a number of
// seconds of scene time, or a condition, and go on from there. A sequence is started through its owning
// component (Component::StartSequence) and dies with it. A sequence may await another sequence, which
// then runs to its end as part of the first.
//
//   Sequence Blink() {
//     while (true) { co_await seconds(0.5); Toggle(); }
//   }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace lotus {

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, Until };

struct WaitNextFrame {};
struct WaitEndOfFrame {};
struct WaitSeconds {
  double seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};

inline WaitNextFrame next_frame() { return {}; }
inline WaitEndOfFrame end_of_frame() { return {}; }
inline WaitSeconds seconds(double s) { return {s}; }
inline WaitUntil until(std::function<bool()> condition) { return {std::move(condition)}; }

class Sequence;

namespace detail {
// What the scheduler knows of one started sequence; the innermost running coroutine is `leaf`.
struct SequenceWait {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> condition;
};
struct SequenceControl {
  std::coroutine_handle<> leaf;
  SequenceWait wait;
  bool done = false;
  std::exception_ptr error;
};
}  // namespace detail

class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct WaitAwaiter {
    detail::SequenceWait wait;
    bool await_ready() noexcept { return false; }
    void await_suspend(Handle h) noexcept { h.promise().control->wait = std::move(wait); }
    void await_resume() noexcept {}
  };

  struct ChildAwaiter;

  struct promise_type {
    detail::SequenceControl* control = nullptr;
    Handle continuation;
    std::exception_ptr error;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    WaitAwaiter await_transform(WaitNextFrame) { return {{WaitKind::NextFrame, 0, {}}}; }
    WaitAwaiter await_transform(WaitEndOfFrame) { return {{WaitKind::EndOfFrame, 0, {}}}; }
    WaitAwaiter await_transform(WaitSeconds w) { return {{WaitKind::Seconds, w.seconds, {}}}; }
    WaitAwaiter await_transform(WaitUntil w) { return {{WaitKind::Until, 0, std::move(w.condition)}}; }
    ChildAwaiter await_transform(Sequence&& child);
  };

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }

  // Scheduler side: bind to a control block and run until the first wait (or the end).
  void Begin(detail::SequenceControl& control) {
    handle_.promise().control = &control;
    control.leaf = handle_;
    Resume(control);
  }
  static void Resume(detail::SequenceControl& control) {
    control.wait = {};
    control.leaf.resume();
  }

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct Sequence::ChildAwaiter {
  Sequence child;
  bool await_ready() noexcept { return !child.handle_; }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    auto& p = child.handle_.promise();
    p.control = parent.promise().control;
    p.continuation = parent;
    p.control->leaf = child.handle_;
    return child.handle_;
  }
  void await_resume() {
    if (child.handle_ && child.handle_.promise().error) std::rethrow_exception(child.handle_.promise().error);
  }
};


inline Sequence::ChildAwaiter Sequence::promise_type::await_transform(Sequence&& child) {
  return ChildAwaiter{std::move(child)};
}

inline std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    p.control->leaf = p.continuation;
    return p.continuation;
  }
  p.control->done = true;
  p.control->error = p.error;
  return std::noop_coroutine();
}

}  // namespace lotus
