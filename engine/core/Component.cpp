/*
 * Passes a component's requests to the world of its owning object, which does the scheduling. A
 * component that nobody owns yet can still be enabled, disabled and called by name, while the
 * requests that need a world do nothing or report failure.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Copied into out before the buffer is freed; the demangler allocates it with malloc, and on
  // failure the raw name serves.
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

// A copy starts a life of its own: no owner, not awake, nothing running.
Component::Component(const Component& other)
    : Object(other),
      enabled_(other.enabled_),
      physicsCallbacks_(other.physicsCallbacks_),
      physicsCallbacksFor_(other.physicsCallbacksFor_) {}

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the early return, so a template or an unowned component remembers it and its copies
  // inherit it.
  enabled_ = enabled;
  if (!owner_ || owner_->isTemplate_ || destroyed_) return;
  if (enabled) {
    // An object still waiting for its build to end wakes with it; any other wakes now.
    if (owner_->activeInHierarchy_ && !owner_->awaitingActivation_)
      owner_->world_->ActivateComponent(*this);
  } else if (live_) {
    // A component that is not live has nothing to undo.
    owner_->world_->DeactivateComponent(*this);
  }
}

SequenceId Component::StartSequence(Sequence sequence) {
  // enabled_ is not tested: a disabled component on an active object may start sequences.
  if (!owner_ || !owner_->activeInHierarchy_ || owner_->isTemplate_ || destroyed_) {
    LogWarning("Cannot start a sequence on " + TypeName() + " of inactive object \"" +
               (owner_ ? owner_->name() : std::string("?")) + "\".");
    return {};
  }
  return owner_->world_->StartSequence(*this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
  if (owner_ && id) owner_->world_->StopSequence(*this, id);
}

void Component::StopAllSequences() {
  if (owner_ && sequenceCount_ > 0) owner_->world_->StopSequencesOf(*this);
}

void Component::Invoke(std::string_view method, float delay) {
  if (owner_) owner_->world_->Invoke(*this, method, delay);
}

void Component::CancelInvoke() {
  if (owner_) owner_->world_->CancelInvoke(*this, {});
}

void Component::CancelInvoke(std::string_view method) {
  // An empty name is how the overload above asks for all calls to be cancelled, so it is ignored
  // here.
  if (owner_ && !method.empty()) owner_->world_->CancelInvoke(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
  return owner_ && owner_->world_->IsInvoking(*this, method);
}

bool Component::Call(std::string_view method, const Arg& arg) {
  for (const NamedMethod& m : Methods()) {
    if (m.name == method) {
      m.fn(*this, arg);
      // True means the operation was found, whatever it did.
      return true;
    }
  }
  LogError("No operation \"" + std::string(method) + "\" on " + TypeName() +
           (owner_ ? " of \"" + owner_->name() + "\"" : std::string()) + ".");
  return false;
}

}  // namespace engine
