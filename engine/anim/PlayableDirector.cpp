/*
 * Runs a clock over keyed tracks and timed signals. Advance moves it by scaled dt, fires the
 * signals it passed and poses the targets through Evaluate. It does nothing unless the state is
 * Playing, so a pause holds the clock. Stop rewinds the clock but leaves the targets where they
 * are.
 */
#include "engine/anim/PlayableDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.h"

namespace engine {

void PlayableDirector::SetSpeed(float speed) {
  speed_ = std::isnan(speed) ? 0.0f : std::max(0.0f, speed);
}

// A paused run just continues, without `played`. A new run handles the signals at time 0 here,
// because the first step covers only times after 0.
void PlayableDirector::Play() {
  if (state_ == PlayState::Playing) return;
  if (state_ == PlayState::Paused) {
    state_ = PlayState::Playing;
    return;
  }
  time_ = 0;
  state_ = PlayState::Playing;
  Evaluate();
  for (DirectorSignal& s : signals) {
    if (s.time <= 0 && s.receiver) s.receiver->Call(s.method, s.arg);
  }
  played.Invoke(*this);
}

void PlayableDirector::Pause() {
  if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void PlayableDirector::Resume() {
  if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
  const bool wasRunning = state_ != PlayState::Stopped;
  state_ = PlayState::Stopped;
  time_ = 0;
  // The state is set first: a listener may hide this object or play it again.
  if (wasRunning) stopped.Invoke(*this);
}

void PlayableDirector::SetTime(double seconds) {
  time_ = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, static_cast<double>(duration));
}

void PlayableDirector::OnEnable() {
  AnimatedComponent::OnEnable();
  if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() {
  Stop();
  AnimatedComponent::OnDisable();
}

// Covers times after `from` up to and including `to`, so a signal on the border of two steps fires
// once. Signals go in list order, and the loop ends when one of them pauses or stops the run.
void PlayableDirector::FireSignals(double from, double to) {
  for (size_t i = 0; i < signals.size() && state_ == PlayState::Playing; ++i) {
    const DirectorSignal& s = signals[i];
    if (s.time > from && s.time <= to && s.receiver) {
      Ref<Component> receiver = s.receiver;  // the call may change `signals`
      std::string method = s.method;
      Arg arg = s.arg;
      receiver->Call(method, arg);
    }
  }
}

void PlayableDirector::Advance(float dt) {
  if (state_ != PlayState::Playing) return;
  const double end = std::max(0.0f, duration);
  const double before = time_;
  double now = time_ + static_cast<double>(dt) * speed_;
  if (now < end) {
    time_ = now;
    FireSignals(before, now);
    Evaluate();
    return;
  }
  switch (wrapMode) {
    case DirectorWrapMode::Loop:
      if (end > 0) {
        FireSignals(before, end);
        time_ = std::fmod(now, end);
        // From -1 so that signals at 0 fire again. With duration 10, a step of 1 from 9.5 fires up
        // to 10, wraps to 0.5 and fires from 0 to 0.5.
        FireSignals(-1, time_);
        Evaluate();
        return;
      }
      [[fallthrough]];
    case DirectorWrapMode::None:
      time_ = end;
      FireSignals(before, end);
      Evaluate();  // leave everything on its last pose
      if (state_ == PlayState::Playing) Stop();
      return;
    case DirectorWrapMode::Hold:
      time_ = end;
      // Later steps begin at `end`, so their range is empty and no signal repeats.
      FireSignals(before, end);
      Evaluate();
      return;
  }
}

void PlayableDirector::Evaluate() {
  const float t = static_cast<float>(time_);
  for (const TransformTrack& track : tracks) {
    Transform* target = track.target.get();
    if (!target || track.keys.empty()) continue;
    const auto& keys = track.keys;
    auto next =
        std::find_if(keys.begin(), keys.end(), [t](const TransformKey& k) { return k.time > t; });
    glm::vec3 position, angles;
    if (next == keys.begin()) {
      position = keys.front().position;
      angles = keys.front().eulerAngles;
    } else if (next == keys.end()) {
      position = keys.back().position;
      angles = keys.back().eulerAngles;
    } else {
      // `next` is the first key after t: keys at 0 and 2 with t = 0.5 give k = 0.25. Angles mix
      // per axis, so 350 to 10 degrees passes through 180.
      const TransformKey& a = *(next - 1);
      const TransformKey& b = *next;
      float span = b.time - a.time;
      float k = span > 0 ? (t - a.time) / span : 1.0f;
      position = glm::mix(a.position, b.position, k);
      angles = glm::mix(a.eulerAngles, b.eulerAngles, k);
    }
    target->SetPositionAndRotation(position, EulerToQuat(angles));
  }
}

}  // namespace engine
