#include "game/guidance/onDisableEvent.h"

// A delayed call rather than a sequence: it outlives the object's
// deactivation, which stops sequences.
void onDisableEvent::OnDisable() {
  if (eventCallDelay > 0) {
    Invoke("CallEvent", eventCallDelay);
  } else {
    eventToCall.Invoke();
  }
}

std::span<const engine::NamedMethod> onDisableEvent::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"CallEvent",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<onDisableEvent&>(c).eventToCall.Invoke();
       }},
  };
  return methods;
}
