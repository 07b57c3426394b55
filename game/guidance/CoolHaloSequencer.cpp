/*
 * Lights the halos of haloObjects one at a time, each for `delay` seconds, in a sequence launched
 * by Start. The sequence records the burning object in lit_, so OnDisable can stop it in mid-step
 * and still put that halo out.
 */
#include "game/guidance/CoolHaloSequencer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Halo.h"

void CoolHaloSequencer::Start() {
  if (haloObjects.empty()) {
    engine::LogError(
        "No halo objects assigned! Please add objects with halo components to the haloObjects "
        "list.");
    return;
  }
  sequence_ = StartSequence(HaloSequence());
}

void CoolHaloSequencer::OnDisable() {
  if (sequence_) StopSequence(sequence_);
  sequence_ = {};
  if (lit_) SetHalo(lit_.get(), false);
  lit_ = {};
}

engine::Sequence CoolHaloSequencer::HaloSequence() {
  bool reversing = false;
  while (true) {
    const int n = static_cast<int>(haloObjects.size());
    for (int i = 0; i < n; ++i) {
      // With 3 halos a reversed pass visits 2, 1, 0.
      const int index = reversing ? n - 1 - i : i;
      if (index >= static_cast<int>(haloObjects.size())) continue;
      engine::Ref<engine::GameObject> object = haloObjects[index];
      SetHalo(object.get(), true);
      lit_ = object;
      co_await engine::WaitSeconds(delay);
      SetHalo(object.get(), false);
      lit_ = {};
    }
    // The direction flips after a whole pass, so the end halos light twice in a row: 0 1 2 2 1 0.
    // Without `loop` only the forward pass runs.
    if (reverse) reversing = !reversing;
    if (!loop) break;
  }
  sequence_ = {};
}

void CoolHaloSequencer::SetHalo(engine::GameObject* object, bool on) {
  if (!object) return;
  auto* halo = object->GetComponent<engine::Halo>();
  if (!halo) {
    engine::LogWarning("No Halo component found on " + object->name() +
                       ". Make sure all objects in haloObjects have Halo components.");
    return;
  }
  halo->SetEnabled(on);
}
