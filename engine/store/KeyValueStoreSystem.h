#pragma once
// Flushes the current key-value store without the game asking: when the app
// is paused, when it quits, when the world goes, and a few seconds of real
// time after the first write that is not yet flushed, so that a crash costs
// seconds of play at most. The app and the runner add it to their world.

#include <functional>

#include "engine/core/System.h"

namespace engine {

class World;

class KeyValueStoreSystem : public System {
 public:
  static constexpr double kDefaultDelay = 2.0;

  explicit KeyValueStoreSystem(World& world, double delaySeconds = kDefaultDelay);
  ~KeyValueStoreSystem() override;

  // Seconds between the first unflushed write and the flush it brings.
  void SetDelay(double seconds) { delay_ = seconds; }
  double delay() const { return delay_; }
  // The clock the delay runs on, in seconds; a steady wall clock by default.
  void SetClock(std::function<double()> clock);

  void EndFrame() override;
  void ApplicationPaused(bool paused) override;
  void ApplicationQuitting() override;

 private:
  void FlushNow();

  double delay_;
  std::function<double()> clock_;
  bool waiting_ = false;  // unflushed writes seen; flush at since_ + delay_
  double since_ = 0;
};

}  // namespace engine
