/*
 * Keeps named axis values from three kinds of feed, script, device and numbered sources, and
 * answers each read with the strongest of them. Setters clamp on the way in and create the axis on
 * first use; reads and clears never create one. Values stay until set again, cleared or released.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

namespace {
// NaN and both infinities become 0; std::clamp alone would let NaN through.
float ClampAxis(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }
float Stronger(float a, float b) { return std::abs(b) > std::abs(a) ? b : a; }
}  // namespace

Input::Input(World&) {}

Input& Input::Current() {
  if (World* world = World::Current()) return world->GetOrAddSystem<Input>();
  // No world yet (a tool's start-up): a stand-in that reads every axis as 0.
  static Input standIn;
  return standIn;
}

template <class Axes>
auto* Input::FindIn(Axes& axes, std::string_view name) {
  for (auto& [key, axis] : axes) {
    if (key == name) return &axis;
  }
  // The typed null gives both returns the same type, which auto deduction requires.
  return static_cast<decltype(&axes.front().second)>(nullptr);
}

float Input::GetAxis(std::string_view name) const {
  const Axis* a = FindIn(axes_, name);
  if (!a) return 0;
  // Script 0.3, device -1 and a source at 0.5 give -1. On equal strength the earlier feed wins, so
  // script 0.5 beats device -0.5. A script value of 0 masks nothing.
  float v = Stronger(a->script, a->device);
  for (const Feed& f : a->sources) v = Stronger(v, f.value);
  return v;
}

Input::Axis& Input::AxisFor(std::string_view name) {
  if (Axis* a = FindIn(axes_, name)) return *a;
  return axes_.emplace_back(std::string(name), Axis{}).second;
}

void Input::SetAxis(std::string_view name, float value) { AxisFor(name).script = ClampAxis(value); }

void Input::ClearAxis(std::string_view name) {
  if (Axis* a = FindIn(axes_, name)) a->script = 0;
}

void Input::SetDeviceAxis(std::string_view name, float value) {
  AxisFor(name).device = ClampAxis(value);
}

void Input::ClearScriptAndDevice() {
  for (auto& [name, axis] : axes_) axis.script = axis.device = 0;
}

void Input::SetSourceAxis(int source, std::string_view name, float value) {
  Axis& axis = AxisFor(name);
  value = ClampAxis(value);
  for (Feed& f : axis.sources) {
    if (f.source == source) {
      f.value = value;
      return;
    }
  }
  axis.sources.push_back({source, value});
}

// Drops the source's entries but keeps the axes, so axisNames still lists them.
void Input::ReleaseSource(int source) {
  for (auto& [name, axis] : axes_) {
    std::erase_if(axis.sources, [source](const Feed& f) { return f.source == source; });
  }
}

std::vector<std::string> Input::axisNames() const {
  std::vector<std::string> names;
  for (const auto& [name, axis] : axes_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// Keys held when the app loses focus never see their release; drop the
// device feed so the player does not walk on by themselves.
void Input::ApplicationPaused(bool paused) {
  // Script and source values outlast a pause.
  if (!paused) return;
  for (auto& [name, axis] : axes_) axis.device = 0;
}

}  // namespace engine
