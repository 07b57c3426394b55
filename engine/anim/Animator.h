#pragma once
// A state machine of named clips per layer, as content sets it up: states
// with clip lengths and loop flags, float/int/bool/trigger parameters and
// transitions on them. Play() and CrossFade() switch a layer's state at
// once, so GetCurrentAnimatorStateInfo() reports the requested state (and its
// clip length) right after the request. The AnimationSystem advances enabled
// animators after the components' Update, on scaled game time.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationSystem.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state of the layer
  std::string to;
  std::vector<AnimatorCondition> conditions{};  // all must hold
  // With an exit time the transition also waits for the state's normalised
  // time to reach it; without conditions it then fires by itself.
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0.1f;  // cross-fade, seconds
};

struct AnimatorStateInfo {
  std::string name;
  float length = 0;          // the clip's length in seconds (0 without a state)
  float normalizedTime = 0;  // looping clips count on past 1; others stop at 1
  float speed = 1;
  bool loop = false;
  bool IsName(std::string_view state) const { return name == state; }
};

class Animator : public Behaviour<Animator, AnimatedComponent> {
 public:
  static constexpr std::string_view kBaseLayer = "Base Layer";

  Animator();

  float speed = 1;  // playback speed of every layer

  // ---- set-up (content) ----
  // Returns the new layer's index.
  int AddLayer(std::string name, float weight = 0);
  // The first state added to a layer is its default state.
  void AddState(std::string name, float length, bool loop = false, int layer = 0,
                float stateSpeed = 1);
  void AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
  void AddTransition(AnimatorTransition transition, int layer = 0);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  bool HasState(std::string_view state, int layer = -1) const;
  float GetClipLength(std::string_view state) const;

  // ---- playing ----
  // Switches to the state at once. layer -1 looks the state up in every
  // layer. An unknown state logs a warning and changes nothing.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
  void CrossFade(std::string_view state, float duration, int layer = -1, float normalizedTime = 0);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // The state faded out of, while the fade lasts (empty otherwise).
  std::string_view previousState(int layer) const;
  float transitionProgress(int layer) const;

  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);
  int GetLayerIndex(std::string_view name) const;

  // ---- parameters ----
  // Unknown names or the wrong kind log a warning and change nothing.
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Every parameter as it stands (bools and triggers read 0 or 1), in the
  // order they were added: for tools that show the state.
  struct ParameterValue {
    std::string name;
    AnimatorParameterType type;
    float value;
  };
  std::vector<ParameterValue> parameterValues() const;
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  bool GetBool(std::string_view name) const;

  // One step of `dt` seconds: transitions, then time. Called by the system.
  void Advance(float dt) override;

 private:
  struct State {
    std::string name;
    float length = 0;
    float speed = 1;
    bool loop = false;
  };
  // What a step reads of a transition, with its conditions' parameters as
  // indices, so a step compares no strings.
  struct Check {
    int parameter = -1;  // -1: no such parameter
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
  };
  struct Exit {
    int target = -1;  // the state entered: the last of that name (-1: none)
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    int firstCheck = 0;  // into the layer's checks
    int checkCount = 0;
  };
  struct Layer {
    // The playing state first: a step starts here.
    int current = -1;
    float normalizedTime = 0;
    int previous = -1;  // faded-out state, -1 when no fade runs
    float fadeTime = 0;
    float fadeDuration = 0;
    // The step's tables below are made again at the first step after states,
    // transitions or parameters were added.
    bool routed = false;
    // The playing state's clip and exits, copied here when it is entered
    // (or the tables are made): most steps read nothing else.
    float length = 0;
    float stateSpeed = 1;
    bool loop = false;
    int exitBegin = 0;
    int exitEnd = 0;
    std::vector<State> states;
    // Per state: the range of exits that can leave it (those of the first
    // state of its name), in the transitions' order; most lead elsewhere.
    std::vector<std::pair<int, int>> exitsOf;
    std::vector<Exit> exits;
    std::vector<Check> checks;  // per transition, its conditions in order
    std::string name;
    float weight = 0;
    std::vector<AnimatorTransition> transitions;
  };
  static constexpr int kAnyState = -2;
  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    float value = 0;
  };

  bool ValidLayer(int layer, std::string_view what) const;
  bool Find(std::string_view state, int layer, int& layerIndex, int& stateIndex) const;
  void Enter(Layer& layer, int state, float normalizedTime, float fade);
  Parameter* FindParameter(std::string_view name, AnimatorParameterType type);
  const Parameter* FindParameter(std::string_view name, AnimatorParameterType type) const;
  void MakeRoutes(Layer& layer) const;
  static void TakeCurrent(Layer& layer);
  bool Holds(const Check& check) const;
  void ConsumeTriggers(const Layer& layer, const Exit& exit);

  std::vector<Layer> layers_;
  std::vector<Parameter> parameters_;
  mutable std::vector<std::string> warned_;  // parameter names already reported
};

}  // namespace engine
