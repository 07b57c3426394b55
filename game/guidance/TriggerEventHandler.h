#pragma once
// Relays a tagged object entering and leaving its trigger volume as scene
// events. A tagged object hidden (or its collider disabled) inside counts
// as leaving within 0.1 s, since that produces no leave callback.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Collider;
}  // namespace engine

class TriggerEventHandler : public engine::Behaviour<TriggerEventHandler> {
 public:
  std::string targetTag;
  engine::UIEvent<> onTriggerEnterEvent;
  engine::UIEvent<> onTriggerExitEvent;
  bool isInsideTrigger = false;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // A weak handle: a collider destroyed inside counts as gone.
  engine::Sequence ExitCheck(engine::Ref<engine::Collider> inside);
  engine::SequenceId exitCheck_;
};
