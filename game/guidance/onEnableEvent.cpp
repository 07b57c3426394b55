#include "game/guidance/onEnableEvent.h"

// A delayed call rather than a sequence: it outlives the object's
// deactivation, which stops sequences.
void onEnableEvent::OnEnable() {
  if (eventCallDelay > 0) {
    Invoke("CallEvent", eventCallDelay);
  } else {
    eventToCall.Invoke();
  }
}

std::span<const engine::NamedMethod> onEnableEvent::Methods() const {
  static const engine::NamedMethod methods[] = {
      {"CallEvent",
       [](engine::Component& c, const engine::Arg&) {
         static_cast<onEnableEvent&>(c).eventToCall.Invoke();
       }},
  };
  return methods;
}
