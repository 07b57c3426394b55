/*
 * Passes the static volume and pause calls on to the AudioSystem of the current world; without a
 * current world the getters answer full volume and not paused, and the setters do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {

float AudioListener::volume() {
  World* world = World::Current();
  return world ? AudioSystem::Of(*world).listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
  if (World* world = World::Current()) AudioSystem::Of(*world).SetListenerVolume(volume);
}

bool AudioListener::pause() {
  World* world = World::Current();
  return world && AudioSystem::Of(*world).paused();
}

void AudioListener::SetPause(bool paused) {
  if (World* world = World::Current()) AudioSystem::Of(*world).SetPaused(paused);
}

}  // namespace engine
