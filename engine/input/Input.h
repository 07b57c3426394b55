#pragma once
// Named input axes ("Horizontal", "Vertical", "Depth", "RotationX",
// "RotationY", or any other name), each a float in -1..1.
//
// An axis has several feeds: a script value (tests and the headless runner,
// held until set again), a device value (keyboard and mouse mapped by the
// front end) and one value per on-screen stick. GetAxis returns the feed with
// the largest magnitude, so a stick and a key pushed together never add up
// past full deflection and an idle feed never masks a live one.
//
// Input is a System, one per world; game code reaches it through
// Input::Current() (the current world's, added on first use).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/System.h"

namespace engine {

class World;

class Input final : public System {
 public:
  explicit Input(World& world);

  // The current world's input system; adds one when the world has none.
  static Input& Current();

  // The combined value of an axis; 0 for a name nothing has fed.
  float GetAxis(std::string_view name) const;

  // Script feed: held until set again or cleared. Clamped to -1..1.
  void SetAxis(std::string_view name, float value);
  void ClearAxis(std::string_view name);
  // Device feed, written by the front end from keys and mouse each frame.
  void SetDeviceAxis(std::string_view name, float value);
  // Releases every script and device feed (stick feeds stay with their sticks).
  void ClearScriptAndDevice();

  // Stick feeds: a stick takes an id once and writes its axes under it.
  int NewSourceId() { return nextSourceId_++; }
  void SetSourceAxis(int source, std::string_view name, float value);
  // Drops every value the source fed (a released or disabled stick).
  void ReleaseSource(int source);

  // Names fed so far, for tools and the runner's state dump.
  std::vector<std::string> axisNames() const;

  void ApplicationPaused(bool paused) override;

 private:
  struct Feed {
    int source;
    float value;
  };
  struct Axis {
    float script = 0;
    float device = 0;
    std::vector<Feed> sources;
  };
  Input() = default;  // the stand-in when no world exists
  template <class Axes>
  static auto* FindIn(Axes& axes, std::string_view name);
  Axis& AxisFor(std::string_view name);

  // A handful of names, read several times a frame: a short walk beats
  // hashing the name each time.
  std::vector<std::pair<std::string, Axis>> axes_;
  int nextSourceId_ = 1;
};

}  // namespace engine
