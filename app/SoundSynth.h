#pragma once
// The game's sounds, synthesised when it starts so that it ships no sound
// files. A clip's name picks the sound (by keywords, so "openDoorSound" and
// "door_open" sound alike); a name that matches nothing gets a click.

#include <string_view>
#include <vector>

namespace aisle::app {

enum class SoundKind {
  Click,
  Pop,
  Footstep,
  DoorOpen,
  DoorClose,
  Lid,
  ScanBeep,
  Coins,
  Thud,
  LevelUp,
  Whoosh,
  // Customers' greetings, in a low and a high voice.
  HelloLow,
  HelloHigh,
  ByeLow,
  ByeHigh,
  Music
};

struct SoundMatch {
  SoundKind kind = SoundKind::Click;
  bool known = false;  // false: fell back to the click
};

SoundMatch SoundKindFor(std::string_view clipName);

// Mono samples in -1..1 at `sampleRate`. seconds <= 0 takes the sound's
// natural length; otherwise the sound is fitted to that length (cut with a
// short fade, or followed by silence).
std::vector<float> Synthesize(SoundKind kind, int sampleRate, float seconds = 0);
float NaturalLength(SoundKind kind);

}  // namespace aisle::app
