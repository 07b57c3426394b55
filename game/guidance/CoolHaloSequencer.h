#pragma once
// A row of halo glows lit one after another (over the checkout), forwards,
// or forwards and back with `reverse`.

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

class CoolHaloSequencer : public engine::Behaviour<CoolHaloSequencer> {
 public:
  std::vector<engine::Ref<engine::GameObject>> haloObjects;
  float delay = 0.5f;
  bool loop = true;
  bool reverse = false;

  void Start() override;
  // The platform keeps a sequence running when only its component is
  // disabled; the row must go dark all the same.
  void OnDisable() override;

 private:
  engine::Sequence HaloSequence();
  void SetHalo(engine::GameObject* object, bool on);

  engine::SequenceId sequence_;
  engine::Ref<engine::GameObject> lit_;
};
