/*
 * Plays clips through AudioSource components and checks the list of voices that the world's
 * AudioSystem keeps for them. A source adds voices by Play, which has one main voice, or by
 * PlayOneShot, which can overlap; stepping the world advances them, refreshes their effective
 * volume and drops the finished ones. Tests read the voice list directly, so its order and size
 * matter as much as the source's own state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kFrame = 0.1f;

// Members are initialized in declaration order: the system comes from the world and the clips from
// the system, so they must stay in this order.
struct AudioFixture : ::testing::Test {
  World world;
  AudioSystem& audio = AudioSystem::Of(world);
  AudioClipPtr click = audio.AddClip("Click", 0.25f);
  AudioClipPtr music = audio.AddClip("Music", 1.0f, true);
  AudioSource* source = world.CreateObject("Speaker")->AddComponent<AudioSource>();

  void Run(float seconds) {
    // Rounding matters because a float division such as 0.3 / 0.1 can land just under 3, and a
    // plain cast would then drop a step.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
      world.Step(kFrame);
    }
  }
};

TEST_F(AudioFixture, VoiceEndsAfterItsClipUnlessLooping) {
  source->clip = click;
  source->Play();
  ASSERT_EQ(audio.voices().size(), 1u);
  EXPECT_FALSE(audio.voices()[0].oneShot);
  Run(0.2f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-4f);
  // 0.3 s in total is past the 0.25 s clip, so the voice leaves the list.
  Run(0.1f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(audio.voices().empty());

  source->clip = music;
  source->loop = true;
  source->Play();
  Run(2.5f);
  EXPECT_TRUE(source->isPlaying());
  // 2.5 s into a looping 1 s clip reads 0.5: the source's time wraps.
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

TEST_F(AudioFixture, OneShotsOverlapAndPlayRestarts) {
  source->clip = music;
  source->Play();
  source->PlayOneShot(click, 0.5f);
  source->PlayOneShot(click);
  Run(0.3f);
  source->Play();                        // restarts the main voice, leaves the one-shots
  ASSERT_EQ(audio.voices().size(), 1u);  // the 0.25 s clicks are over
  EXPECT_NEAR(source->time(), 0.0f, 1e-6f);
  source->PlayOneShot(click, 0.5f);
  source->SetVolume(0.8f);
  // The effective volume is worked out during the step: 0.8 from the source times 0.5 from the
  // one-shot gives 0.4. Index 1 is the one-shot, added after the main voice.
  world.Step(kFrame);
  ASSERT_EQ(audio.voices().size(), 2u);
  EXPECT_NEAR(audio.voices()[1].effectiveVolume, 0.4f, 1e-6f);
  EXPECT_TRUE(audio.voices()[1].oneShot);
}

TEST_F(AudioFixture, PauseHoldsAndStopEndsEveryVoice) {
  source->clip = click;
  source->Play();
  source->PlayOneShot(click);
  Run(0.1f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // A second is four times the clip's length, so the voices survive only because Pause stops their
  // clocks, that of the one-shot included.
  Run(1.0f);
  EXPECT_EQ(audio.voices().size(), 2u);
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioFixture, PlayDelayedWaitsRealTimeBeforeItSounds) {
  world.time().timeScale = 0;  // a paused game still plays its delayed sounds
  source->clip = click;
  source->PlayDelayed(0.5f);
  EXPECT_TRUE(source->isPlaying());
  Run(0.4f);
  ASSERT_EQ(audio.voices().size(), 1u);
  // The waiting voice is already listed and counts as playing, but at 0.4 s of its 0.5 s delay it
  // makes no sound.
  EXPECT_FALSE(audio.voices()[0].audible());
  Run(0.2f);
  EXPECT_TRUE(audio.voices()[0].audible());
  EXPECT_NEAR(audio.voices()[0].startTime, 0.5, 1e-4);
  // The sound runs from 0.5 to 0.75 s, and this brings the clock to 0.9.
  Run(0.3f);
  EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioFixture, VoicesDieWithTheirSourceAndFallSilentWhenMuted) {
  source->clip = music;
  source->loop = true;
  source->Play();
  source->mute = true;
  world.Step(kFrame);
  EXPECT_EQ(audio.voices()[0].effectiveVolume, 0.0f);
  EXPECT_TRUE(source->isPlaying());  // muted, still running
  source->gameObject().SetActive(false);
  // Deactivating the object ends its voices at once, with no step needed.
  EXPECT_TRUE(audio.voices().empty());

  AudioSource* other = world.CreateObject("Other")->AddComponent<AudioSource>();
  other->PlayOneShot(click);
  world.Destroy(&other->gameObject());
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_TRUE(audio.voices().empty());
}

TEST_F(AudioFixture, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
  GameObject* object = world.CreateObject("Music");
  // Switched off first, so the clip and playOnAwake can be set before the source is enabled.
  object->SetActive(false);
  auto* bg = object->AddComponent<AudioSource>();
  bg->clip = music;
  bg->playOnAwake = true;
  EXPECT_FALSE(bg->isPlaying());
  object->SetActive(true);
  EXPECT_TRUE(bg->isPlaying());
}

TEST_F(AudioFixture, VolumesClampAndScaleEveryVoice) {
  struct Case {
    float set;
    float expected;
  };
  // Out-of-range values clamp to 0 or 1, and NaN becomes 0 so that it cannot spread into the
  // volumes multiplied from it.
  const Case cases[] = {
      {1.7f, 1}, {-0.2f, 0}, {0.5f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    AudioListener::SetVolume(c.set);
    EXPECT_EQ(AudioListener::volume(), c.expected) << c.set;
    source->SetVolume(c.set);
    EXPECT_EQ(source->volume(), c.expected) << c.set;
  }
  AudioListener::SetVolume(0.5f);
  source->SetVolume(0.5f);
  source->clip = music;
  source->Play();
  world.Step(kFrame);
  // Listener 0.5 times source 0.5 gives 0.25.
  EXPECT_NEAR(audio.voices()[0].effectiveVolume, 0.25f, 1e-6f);
  // The volume belongs to this world: a new one starts at full volume.
  World fresh;
  // The static listener now answers for the new world, although the fixture's world still exists.
  EXPECT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(AudioFixture, ClipsAreFoundByNameAndRegisteredOnce) {
  EXPECT_EQ(audio.FindClip("Click"), click);
  EXPECT_EQ(audio.FindClip("Missing"), nullptr);
  LogCapture log;
  // A repeated name returns the clip already registered, keeps its 0.25 s length and logs one
  // line.
  EXPECT_EQ(audio.AddClip("Click", 3.0f), click);
  EXPECT_EQ(click->length, 0.25f);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioFixture, ClipAtPointNeedsNoSourceAndEndsWithTheScene) {
  AudioSource::PlayClipAtPoint(click, {1, 2, 3}, 0.5f);
  ASSERT_EQ(audio.voices().size(), 1u);
  EXPECT_TRUE(audio.voices()[0].positional);
  EXPECT_EQ(audio.voices()[0].position, glm::vec3(1, 2, 3));
  // This voice has no source whose end could remove it, so unloading the scene has to clear it.
  audio.SceneUnloading();
  EXPECT_TRUE(audio.voices().empty());
}

}  // namespace
}  // namespace engine
