/*
 * Wires a click to the buttons present at start and plays random cues from groups.
 */
#include "game/audio/ShoppingAudioManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

void ShoppingAudioManager::Start() {
  engine::Ref<ShoppingAudioManager> self(this);
  for (engine::Button* button : world().FindObjectsOfType<engine::Button>(true)) {
    button->AddListener([self] {
      if (self) Click(self->ClickSound.get());
    });
  }
}

void ShoppingAudioManager::Click(engine::AudioSource* click) {
  if (!click) return;
  engine::World& world = click->world();
  const engine::Voice* voice = engine::AudioSystem::Of(world).MainVoiceOf(*click);
  // A voice still at position zero, with this frame's start time, is a click already begun in this
  // frame; playing again would restart it.
  if (voice && voice->time == 0 && voice->startTime == world.time().unscaledTime) return;
  click->Play();
}

void ShoppingAudioManager::SoundPlay(const std::vector<engine::Ref<engine::AudioSource>>& SD) {
  if (SD.empty()) return;
  int index = engine::Random::Range(0, static_cast<int>(SD.size()));
  // If the chosen entry is null nothing plays; no other is tried.
  if (SD[index]) SD[index]->Play();
}
