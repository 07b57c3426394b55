/*
 * Registers the scene's sound clips with the world's AudioSystem. One static table gives each clip
 * a name, a length in seconds and a loop flag, and a single pass hands each row to AddClip.
 */
#include "content/scenes/Scenes.h"
#include "engine/audio/AudioSystem.h"

namespace aisle::content {

void RegisterSoundClips(engine::World& world) {
  engine::AudioSystem& audio = engine::AudioSystem::Of(world);
  struct Clip {
    const char* name;
    float seconds;
    bool loop;
  };
  // Only music_store loops; the rest play once. Sound() in StoreScene.cpp looks clips up by these
  // names through FindClip, so renaming a row means changing the name at each place that asks for
  // it.
  static const Clip kClips[] = {
      {"music_store", 96, true},
      {"click", 0.08f, false},
      {"coin", 0.6f, false},
      {"level_up", 1.6f, false},
      {"scan_beep", 0.18f, false},
      {"laser_trash", 0.7f, false},
      {"box_thud", 0.35f, false},
      {"door_open", 0.8f, false},
      {"door_close", 0.6f, false},
      {"metal_bell", 0.9f, false},
      {"cash_register", 0.7f, false},
      {"cash_register_2", 0.6f, false},
      {"earn", 0.7f, false},
      {"earn_2", 0.6f, false},
      {"item_put", 0.2f, false},
      {"item_put_2", 0.2f, false},
      {"item_put_3", 0.22f, false},
      {"big_box", 0.8f, false},
      {"big_box_2", 0.7f, false},
      {"pop", 0.12f, false},
      {"footstep_0", 0.25f, false},
      {"footstep_1", 0.25f, false},
      {"footstep_2", 0.25f, false},
      {"footstep_3", 0.25f, false},
      {"voice_hello_male_0", 1.0f, false},
      {"voice_hello_male_1", 1.1f, false},
      {"voice_hello_female_0", 1.0f, false},
      {"voice_hello_female_1", 1.1f, false},
      {"voice_bye_male_0", 0.9f, false},
      {"voice_bye_male_1", 1.0f, false},
      {"voice_bye_female_0", 0.9f, false},
      {"voice_bye_female_1", 1.0f, false},
  };
  for (const Clip& c : kClips) audio.AddClip(c.name, c.seconds, c.loop);
}

}  // namespace aisle::content
