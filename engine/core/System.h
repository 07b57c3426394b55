#pragma once
// A platform service that takes part in the frame: physics, navigation,
// input, tweens, animators, audio. Systems run in the order they were added.

namespace engine {

class World;

class System {
 public:
  virtual ~System() = default;
  // Before the components' Update.
  virtual void BeginFrame(float /*dt*/) { Idle(kBeginFrame); }
  // One physics step, after the components' FixedUpdate.
  virtual void FixedStep(float /*dt*/) { Idle(kFixedStep); }
  // After the components' Update, before the sequences waiting for a frame.
  virtual void Update(float /*dt*/) { Idle(kUpdate); }
  // After the components' LateUpdate, before drawing.
  virtual void LateUpdate(float /*dt*/) { Idle(kLateUpdate); }
  // At the very end of the frame, after destroyed objects are gone.
  virtual void EndFrame() { Idle(kEndFrame); }
  // Around a scene switch: the old scene's objects are about to go; the new
  // scene has been built and activated.
  virtual void SceneUnloading() {}
  virtual void SceneLoaded() {}
  // The app was paused or resumed, or is quitting.
  virtual void ApplicationPaused(bool /*paused*/) {}
  virtual void ApplicationQuitting() {}

 private:
  friend class World;
  // The frame's hooks, as bits. An empty one marks itself, and the world
  // stops calling it (as with a component's empty Update).
  enum Hook { kBeginFrame, kFixedStep, kUpdate, kLateUpdate, kEndFrame, kHookCount };
  void Idle(Hook hook) { idleHooks_ |= 1u << hook; }
  unsigned idleHooks_ = 0;
};

}  // namespace engine
