/*
 * Resolves a scene-bound call's target at the moment of the event, then calls the method by name
 * with the stored argument or the event's own value.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void detail::RunPersistentCall(const PersistentCall& call, const Arg& eventValue) {
  Component* target = call.target.get();
  if (!target) {
    LogWarning("UI event: the target of \"" + call.method + "\" is gone; call skipped.");
    return;
  }
  target->Call(call.method, call.passEventValue ? eventValue : call.arg);
}

}  // namespace engine
