/*
 * Runs one state machine per layer over a shared list of parameters. The set-up methods store
 * states and transitions by name and clear `routed`; the next Advance then has MakeRoutes turn the
 * names into indices. A step tests the exits of the playing state, may Enter another one, and then
 * moves the clip time and the fade. Play and CrossFade reach Enter directly, so a requested state
 * shows before the next step. Layers step in index order, and a trigger used by one is already
 * cleared for those after it.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// NaN becomes 0 first, since std::clamp would hand it back unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

Animator::Animator() {
  Layer base;
  base.name = kBaseLayer;
  base.weight = 1;
  layers_.push_back(std::move(base));
}

// ---------------------------------------------------------------- set-up

int Animator::AddLayer(std::string name, float weight) {
  Layer layer;
  layer.name = std::move(name);
  layer.weight = Clamp01(weight);
  layers_.push_back(std::move(layer));
  return layerCount() - 1;
}

void Animator::AddState(std::string name, float length, bool loop, int layer, float stateSpeed) {
  if (!ValidLayer(layer, "AddState")) return;
  // Written as a negation so that NaN, which fails every comparison, is replaced by 0 as well.
  if (!(length >= 0)) {
    LogWarning("Animator state \"" + name + "\" has a negative clip length; using 0.");
    length = 0;
  }
  Layer& l = layers_[layer];
  l.states.push_back(State{std::move(name), length, stateSpeed, loop});
  // The new state may match a transition added earlier, and `exitsOf` needs an entry for it, so
  // the tables are made again before the next step.
  l.routed = false;
  if (l.current < 0) l.current = 0;
}

void Animator::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
  for (Parameter& p : parameters_) {
    // A known name is overwritten in place. Its index stays the same, so the checks already made
    // still point to it and no layer needs new tables.
    if (p.name == name) {
      p.type = type;
      p.value = defaultValue;
      return;
    }
  }
  parameters_.push_back(Parameter{std::move(name), type, defaultValue});
  // Every layer, because parameters are shared: a check that found no parameter of this name holds
  // -1 until the tables are made again.
  for (Layer& l : layers_) l.routed = false;
}

// The names are not checked here, so a transition may be added before its states and parameters.
void Animator::AddTransition(AnimatorTransition transition, int layer) {
  if (ValidLayer(layer, "AddTransition")) {
    layers_[layer].transitions.push_back(std::move(transition));
    layers_[layer].routed = false;
  }
}

bool Animator::HasState(std::string_view state, int layer) const {
  int l = 0, s = 0;
  return Find(state, layer, l, s);
}

float Animator::GetClipLength(std::string_view state) const {
  int l = 0, s = 0;
  return Find(state, -1, l, s) ? layers_[l].states[s].length : 0.0f;
}

// ---------------------------------------------------------------- playing

bool Animator::ValidLayer(int layer, std::string_view what) const {
  if (layer >= 0 && layer < layerCount()) return true;
  LogWarning(std::string(what) + ": invalid layer index " + std::to_string(layer) +
             " on the animator of " + gameObject().name() + ".");
  return false;
}

// A negative layer searches all of them, and the lowest layer with the state wins. An index past
// the end leaves `last` below `first`, so nothing is searched. The two outputs are written only on
// success.
bool Animator::Find(std::string_view state, int layer, int& layerIndex, int& stateIndex) const {
  int first = layer < 0 ? 0 : layer;
  int last = layer < 0 ? layerCount() - 1 : std::min(layer, layerCount() - 1);
  for (int l = first; l <= last; ++l) {
    const auto& states = layers_[l].states;
    for (int s = 0; s < static_cast<int>(states.size()); ++s) {
      if (states[s].name == state) {
        layerIndex = l;
        stateIndex = s;
        return true;
      }
    }
  }
  return false;
}

void Animator::Enter(Layer& layer, int state, float normalizedTime, float fade) {
  // Must run before `current` is overwritten. Re-entering the playing state restarts it without a
  // fade. During a running fade only the newest pair is kept: if A fades to B and C is entered,
  // `previous` becomes B and A is dropped.
  layer.previous = fade > 0 && layer.current >= 0 && layer.current != state ? layer.current : -1;
  layer.fadeTime = 0;
  layer.fadeDuration = layer.previous >= 0 ? fade : 0;
  layer.current = state;
  // Without valid tables `exitsOf` may not cover this state. MakeRoutes then copies the state's
  // values itself at the next step.
  if (layer.routed) TakeCurrent(layer);
  layer.normalizedTime = std::isnan(normalizedTime) ? 0.0f : std::max(0.0f, normalizedTime);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  CrossFade(state, 0, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float duration, int layer, float normalizedTime) {
  if (layer >= layerCount()) {
    // Called only for its warning; negative indices go on to the search of all layers.
    ValidLayer(layer, "Play");
    return;
  }
  int l = 0, s = 0;
  if (!Find(state, layer, l, s)) {
    LogWarning("Animator.Play: state \"" + std::string(state) + "\" could not be found on " +
               gameObject().name() + ".");
    return;
  }
  Enter(layers_[l], s, normalizedTime, std::isnan(duration) ? 0.0f : duration);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!ValidLayer(layer, "GetCurrentAnimatorStateInfo")) return info;
  const Layer& l = layers_[layer];
  if (l.current < 0) return info;
  const State& s = l.states[l.current];
  info.name = s.name;
  info.length = s.length;
  info.normalizedTime = l.normalizedTime;
  info.speed = s.speed * speed;
  info.loop = s.loop;
  return info;
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[layer].previous >= 0;
}

std::string_view Animator::previousState(int layer) const {
  if (!IsInTransition(layer)) return {};
  const Layer& l = layers_[layer];
  return l.states[l.previous].name;
}

float Animator::transitionProgress(int layer) const {
  if (!IsInTransition(layer)) return 1;
  const Layer& l = layers_[layer];
  // `previous` is set only together with a fade longer than 0, so the divisor is never zero here.
  return std::clamp(l.fadeTime / l.fadeDuration, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  return ValidLayer(layer, "GetLayerWeight") ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (ValidLayer(layer, "SetLayerWeight")) layers_[layer].weight = Clamp01(weight);
}

int Animator::GetLayerIndex(std::string_view name) const {
  for (int i = 0; i < layerCount(); ++i) {
    if (layers_[i].name == name) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- parameters

std::vector<Animator::ParameterValue> Animator::parameterValues() const {
  std::vector<ParameterValue> out;
  out.reserve(parameters_.size());
  for (const Parameter& p : parameters_) out.push_back({p.name, p.type, p.value});
  return out;
}

Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type) {
  // Shares the search and the warning with the const overload. The cast only takes back the const
  // added here, as this object is not const.
  return const_cast<Parameter*>(std::as_const(*this).FindParameter(name, type));
}

const Animator::Parameter* Animator::FindParameter(std::string_view name,
                                                   AnimatorParameterType type) const {
  for (const Parameter& p : parameters_) {
    if (p.name != name) continue;
    if (p.type == type) return &p;
    // Names are unique, so a match of the wrong kind ends the search and is reported like a
    // missing parameter.
    break;
  }
  // Once per name: a customer sets its "Speed" every physics step.
  if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    LogWarning("Animator parameter \"" + std::string(name) + "\" does not exist" +
               " (or is of another kind) on " + gameObject().name() + ".");
  }
  return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Float)) p->value = value;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Int)) {
    // Every kind shares one float slot, which lets Holds compare them all the same way.
    p->value = static_cast<float>(value);
  }
}
void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Bool)) p->value = value ? 1 : 0;
}
// The trigger stays set over any number of steps until a transition that tests it is taken or
// ResetTrigger clears it.
void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger)) p->value = 1;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Parameter* p = FindParameter(name, AnimatorParameterType::Trigger)) p->value = 0;
}
float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = FindParameter(name, AnimatorParameterType::Float);
  return p ? p->value : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
  const Parameter* p = FindParameter(name, AnimatorParameterType::Int);
  return p ? static_cast<int>(p->value) : 0;
}
bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = FindParameter(name, AnimatorParameterType::Bool);
  return p && p->value != 0;
}

// ---------------------------------------------------------------- the step

void Animator::MakeRoutes(Layer& layer) const {
  // The first state of a name stands for all states that share it.
  auto first = [&](std::string_view name) {
    for (int s = 0; s < static_cast<int>(layer.states.size()); ++s) {
      if (layer.states[s].name == name) return s;
    }
    return -1;
  };
  const int stateCount = static_cast<int>(layer.states.size());
  // Each transition's conditions, and where it leaves from and goes to.
  layer.checks.clear();
  std::vector<Exit> byTransition;
  std::vector<int> from, to;
  for (const AnimatorTransition& t : layer.transitions) {
    Exit exit;
    for (int s = 0; s < stateCount; ++s) {
      if (layer.states[s].name == t.to) exit.target = s;
    }
    exit.hasExitTime = t.hasExitTime;
    exit.exitTime = t.exitTime;
    exit.duration = t.duration;
    // The conditions of all transitions lie in one flat list. If the first transition has two and
    // the second has one, their ranges start at 0 and 2.
    exit.firstCheck = static_cast<int>(layer.checks.size());
    exit.checkCount = static_cast<int>(t.conditions.size());
    for (const AnimatorCondition& c : t.conditions) {
      int found = -1;
      for (int p = 0; p < static_cast<int>(parameters_.size()); ++p) {
        if (parameters_[p].name == c.parameter) found = p;
      }
      layer.checks.push_back({found, c.mode, c.threshold});
    }
    byTransition.push_back(exit);
    // An unknown `from` gives -1, which differs from kAnyState and equals no state index, so that
    // transition joins no range.
    from.push_back(t.from.empty() ? kAnyState : first(t.from));
    to.push_back(first(t.to));
  }
  // Per state by its name, the transitions that leave it.
  layer.exits.clear();
  std::vector<std::pair<int, int>> byName(stateCount, {0, 0});
  for (int s = 0; s < stateCount; ++s) {
    // States that repeat a name get no range of their own; `exitsOf` below gives them the range of
    // the first.
    if (first(layer.states[s].name) != s) continue;
    byName[s].first = static_cast<int>(layer.exits.size());
    for (size_t i = 0; i < byTransition.size(); ++i) {
      if (from[i] == kAnyState ? to[i] != s : from[i] == s) layer.exits.push_back(byTransition[i]);
    }
    byName[s].second = static_cast<int>(layer.exits.size());
  }
  layer.exitsOf.clear();
  for (int s = 0; s < stateCount; ++s) layer.exitsOf.push_back(byName[first(layer.states[s].name)]);
  layer.routed = true;
  // Comes last because TakeCurrent reads the finished `exitsOf`. It also refreshes the playing
  // state's range, which the new tables may have moved.
  if (layer.current >= 0) TakeCurrent(layer);
}

void Animator::TakeCurrent(Layer& layer) {
  const State& state = layer.states[static_cast<size_t>(layer.current)];
  layer.length = state.length;
  layer.stateSpeed = state.speed;
  layer.loop = state.loop;
  std::tie(layer.exitBegin, layer.exitEnd) = layer.exitsOf[static_cast<size_t>(layer.current)];
}

bool Animator::Holds(const Check& c) const {
  // A missing parameter fails every mode, IfNot and NotEqual included, so its transition cannot
  // fire.
  if (c.parameter < 0) return false;
  const Parameter* p = &parameters_[c.parameter];
  switch (c.mode) {
    case AnimatorConditionMode::If: return p->value != 0;
    case AnimatorConditionMode::IfNot: return p->value == 0;
    case AnimatorConditionMode::Greater: return p->value > c.threshold;
    case AnimatorConditionMode::Less: return p->value < c.threshold;
    case AnimatorConditionMode::Equals: return p->value == c.threshold;
    case AnimatorConditionMode::NotEqual: return p->value != c.threshold;
  }
  return false;
}

// Runs only for the transition being taken. A trigger tested by an exit that failed on another
// condition stays set for later steps.
void Animator::ConsumeTriggers(const Layer& layer, const Exit& exit) {
  // Parameter names are unique, so each condition names at most one.
  for (int c = exit.firstCheck; c < exit.firstCheck + exit.checkCount; ++c) {
    const int p = layer.checks[c].parameter;
    if (p >= 0 && parameters_[p].type == AnimatorParameterType::Trigger) parameters_[p].value = 0;
  }
}

void Animator::Advance(float dt) {
  for (Layer& layer : layers_) {
    if (layer.current < 0) continue;
    if (!layer.routed) MakeRoutes(layer);
    // At most one transition per layer and step.
    for (int k = layer.exitBegin; k < layer.exitEnd; ++k) {
      const Exit& exit = layer.exits[k];
      // Compares the time reached by the previous step. A 1 second clip stepped by 0.5 reaches 1
      // in its second step, so an exit time of 1 is met in the third.
      if (exit.hasExitTime && layer.normalizedTime < exit.exitTime) continue;
      // With neither an exit time nor conditions there is nothing to wait for, and such a
      // transition never fires.
      if (!exit.hasExitTime && exit.checkCount == 0) continue;
      bool hold = true;
      for (int c = exit.firstCheck; c < exit.firstCheck + exit.checkCount && hold; ++c) {
        hold = Holds(layer.checks[c]);
      }
      // An exit without a target is passed over before its triggers are consumed, and later exits
      // still get their turn.
      if (!hold || exit.target < 0) continue;
      ConsumeTriggers(layer, exit);
      Enter(layer, exit.target, 0, exit.duration);
      // The loop has to end here: Enter has changed exitBegin and exitEnd to the range of the new
      // state.
      break;
    }

    // Read after the transition, so a state just entered already moves by this step at its own
    // speed.
    const float rate = speed * layer.stateSpeed;
    if (layer.length <= 0) {
      // A clip without length cannot be divided by. It counts as finished at once, or stays at 0
      // when it loops.
      layer.normalizedTime = layer.loop ? 0.0f : 1.0f;
    } else {
      // Seconds become a share of the clip: dt 0.5 at rate 1 on a 2 second clip adds 0.25. A
      // negative rate runs back and stops at 0.
      layer.normalizedTime = std::max(0.0f, layer.normalizedTime + dt * rate / layer.length);
      if (!layer.loop) layer.normalizedTime = std::min(layer.normalizedTime, 1.0f);
    }
    if (layer.previous >= 0) {
      // Fades run on plain dt, untouched by `speed`. The entering step counts too, so a 0.5 second
      // fade stepped by 0.25 ends in its second step.
      layer.fadeTime += dt;
      if (layer.fadeTime >= layer.fadeDuration) layer.previous = -1;
    }
  }
}

}  // namespace engine
