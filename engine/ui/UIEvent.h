#pragma once
// The listeners of a UI event. Two kinds:
// - scene-bound calls ({target, method, argument}, run through
//   Component::Call) belong to the scene: they copy with a template, and
//   handles inside the copied hierarchy point at the copy;
// - run-time listeners (AddListener) belong to the code that added them: a
//   copy starts without them and RemoveAllListeners removes only them.
// Invoke runs the scene-bound calls first, then the run-time ones, each on a
// snapshot, so a listener may add or remove listeners safely.

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

struct PersistentCall {
  Ref<Component> target;
  std::string method;
  Arg arg;
  // Pass the event's own value (a slider's value, a field's text) instead of arg.
  bool passEventValue = false;
};

namespace detail {
// Runs one scene-bound call; a call whose target is gone is skipped with a warning.
void RunPersistentCall(const PersistentCall& call, const Arg& eventValue);

template <class T>
Arg ToArg(const T& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                std::is_same_v<D, std::string>) {
    return Arg(value);
  } else {
    return Arg{};
  }
}
}  // namespace detail

template <class... Args>
class UIEvent {
 public:
  using Callback = std::function<void(Args...)>;

  UIEvent() = default;
  UIEvent(const UIEvent& other) : persistent_(other.persistent_) {}
  UIEvent& operator=(const UIEvent& other) {
    persistent_ = other.persistent_;
    return *this;
  }

  // Scene-bound.
  void AddPersistent(Component* target, std::string method, Arg arg = {},
                     bool passEventValue = false) {
    persistent_.push_back(
        {Ref<Component>(target), std::move(method), std::move(arg), passEventValue});
  }
  void RemoveAllPersistent() { persistent_.clear(); }
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  int persistentCount() const { return static_cast<int>(persistent_.size()); }

  // Run-time.
  int AddListener(Callback callback) { return runtime_.Add(std::move(callback)); }
  void RemoveListener(int id) { runtime_.Remove(id); }
  void RemoveAllListeners() { runtime_.RemoveAll(); }
  int listenerCount() const { return runtime_.count(); }

  void Invoke(Args... args) const {
    if (!persistent_.empty()) {
      Arg value{};
      if constexpr (sizeof...(Args) == 1) value = detail::ToArg(args...);
      auto calls = persistent_;
      for (const PersistentCall& call : calls) detail::RunPersistentCall(call, value);
    }
    runtime_.Invoke(args...);
  }

 private:
  std::vector<PersistentCall> persistent_;
  Event<Args...> runtime_;
};

}  // namespace engine
