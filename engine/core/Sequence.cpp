#include "engine/core/Sequence.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Sequence& Sequence::operator=(Sequence&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("A timed sequence failed: ") + e.what());
  } catch (...) {
    LogError("A timed sequence failed.");
  }
  // Ends as if done (FinalAwaiter), so the world lets go of it the usual way.
  failed = true;
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation && !p.failed) {
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  if (p.state) p.state->wait = SequenceWait::Done;
  return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  child.state = parent.promise().state;
  child.continuation = parent;
  if (child.state) child.state->current = handle_;
  return handle_;
}

namespace {
SequenceState* StateOf(Sequence::Handle h, SequenceWait wait) {
  SequenceState* state = h.promise().state;
  if (!state) return nullptr;
  state->wait = wait;
  state->current = h;
  state->sinceFrame = state->world->time().frameCount;
  return state;
}
}  // namespace

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  // Zero, less, or not a number (a blink rate left at 0 in the scene) waits
  // one frame: a loop around it must still give the frame back.
  if (!(seconds > 0)) {
    StateOf(h, SequenceWait::Frame);
    return;
  }
  if (SequenceState* state = StateOf(h, SequenceWait::Seconds)) {
    state->resumeTime = state->world->time().time + seconds;
  }
}

void WaitFrame::await_suspend(Sequence::Handle h) const noexcept {
  StateOf(h, SequenceWait::Frame);
}

void WaitEndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
  StateOf(h, SequenceWait::EndOfFrame);
}

void WaitUntil::await_suspend(Sequence::Handle h) noexcept {
  if (SequenceState* state = StateOf(h, SequenceWait::Until)) {
    state->until = std::move(condition);
  }
}

}  // namespace engine
