#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence body
// reads as the steps it implements:
//
//   engine::Sequence Door::Swing() {
//     co_await engine::WaitSeconds(0.5f);
//     ...
//   }
//   StartSequence(Swing());
//
// A sequence can wait seconds of scaled game time, one frame, until the end
// of the frame, until a condition holds, or for another sequence to finish.

#include <coroutine>
#include <functional>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class World;
struct SequenceState;

class [[nodiscard]] Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> continuation;
    bool failed = false;  // threw: the sequences awaiting it end too

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Sequence& operator=(Sequence&& other) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle handle() const { return handle_; }

  // Awaiting a sequence runs it to its end before the awaiting one goes on.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  explicit Sequence(Handle h) : handle_(h) {}
  Handle handle_;
};

// What a suspended sequence waits for.
enum class SequenceWait { None, Frame, Seconds, EndOfFrame, Until, Done };

struct SequenceState {
  int id = 0;
  World* world = nullptr;
  Ref<Component> owner;
  Sequence root;
  std::coroutine_handle<> current;  // innermost running coroutine
  SequenceWait wait = SequenceWait::None;
  int sinceFrame = 0;     // frame on which the wait began
  double resumeTime = 0;  // for Seconds
  std::function<bool()> until;
  bool stopped = false;
  bool running = false;
};

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Returned by StartSequence; 0 means no sequence.
struct SequenceId {
  int value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(SequenceId, SequenceId) = default;
};

}  // namespace engine
