#pragma once
// A list of callbacks. Invoking works on a copy, so a callback may add or
// remove listeners (even itself) safely.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  int Add(Callback callback) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(callback));
    return id;
  }
  void Remove(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAll() { listeners_.clear(); }
  bool empty() const { return listeners_.empty(); }
  int count() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto listeners = listeners_;
    for (auto& [id, callback] : listeners) callback(args...);
  }

 private:
  std::vector<std::pair<int, Callback>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
