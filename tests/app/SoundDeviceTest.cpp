/*
 * Plays AudioSources in a world and reads from SoundDevice the voices it would mix for them. A
 * source's state reaches the device only through Update, so each change to a source is followed by
 * an Update before lastVoices is read again. The cases cover sample length, volume, pause and
 * stop, unknown names, clips made on a worker, and muting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/SoundDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace aisle::app {
namespace {

// The device stays closed: what reaches the mixer is what is tested.
class SoundDeviceTest : public ::testing::Test {
 protected:
  SoundDeviceTest() { world.MakeCurrent(); }

  engine::AudioSource* Source(const char* clipName, float length) {
    engine::GameObject* o = world.CreateObject(clipName);
    auto* source = o->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioSystem::Of(world).AddClip(clipName, length);
    return source;
  }

  engine::World world;
  SoundDevice device;
};

TEST_F(SoundDeviceTest, EveryClipGetsSamplesOfItsLength) {
  Source("door_open", 0.8f);
  device.RegisterClips(world);  // the standard clips join the game's
  ASSERT_NE(engine::AudioSystem::Of(world).FindClip("music"), nullptr);
  // RegisterClips has already run, so Update has to find this clip and make its samples by itself.
  engine::AudioSource* late = Source("coin", 0.6f);  // registered after start-up
  late->Play();
  device.Update(world);
  ASSERT_EQ(device.lastVoices().size(), 1u);
  EXPECT_EQ(device.lastVoices()[0].samples->size(), size_t(0.6f * SoundDevice::kSampleRate));
}

TEST_F(SoundDeviceTest, VoicesCarryTheModelsVolumeAndPause) {
  device.RegisterClips(world);
  engine::AudioSource* music = Source("music_store", 4);
  music->SetVolume(0.5f);
  music->loop = true;
  // The listener's volume multiplies the source's own: 0.5 x 0.5 = 0.25 in the voice.
  engine::AudioListener::SetVolume(0.5f);
  music->Play();
  device.Update(world);
  ASSERT_EQ(device.lastVoices().size(), 1u);
  EXPECT_FLOAT_EQ(device.lastVoices()[0].volume, 0.25f);
  EXPECT_FALSE(device.lastVoices()[0].paused);

  // A paused voice stays in the list with its flag set, while a stopped one leaves it.
  music->Pause();
  device.Update(world);
  ASSERT_EQ(device.lastVoices().size(), 1u);
  EXPECT_TRUE(device.lastVoices()[0].paused);

  music->Stop();
  device.Update(world);
  EXPECT_TRUE(device.lastVoices().empty());
}

TEST_F(SoundDeviceTest, AnUnknownClipClicksAndIsNamedOnce) {
  // Opened before RegisterClips and Update, so a warning from either is counted.
  engine::LogCapture log;
  Source("mystery", 0.2f)->Play();
  Source("mystery", 0.2f)->Play();
  device.RegisterClips(world);
  device.Update(world);
  EXPECT_EQ(device.lastVoices().size(), 2u);
  int warnings = 0;
  for (const engine::LogLine& line : log.lines()) {
    // Adds one for each line that names the clip; two sources play it, yet one line is expected.
    warnings += line.text.find("\"mystery\"") != std::string::npos;
  }
  EXPECT_EQ(warnings, 1);
}

// Long clips are made on a worker: the voice joins the mix once they are.
TEST_F(SoundDeviceTest, MusicArrivesFromTheWorker) {
  device.RegisterClips(world);
  engine::AudioSource* music = Source("music_store", 4);
  music->Play();
  device.Update(world);
  ASSERT_EQ(device.lastVoices().size(), 1u);
  // Made in the frame, it would hold that frame up.
  EXPECT_EQ(device.lastVoices()[0].samples, nullptr);
  // Waits at most about 500 x 10 ms = 5 s, so a worker that never delivers fails the test instead
  // of hanging it. Update must run in each round, as the samples show up in lastVoices only
  // through it.
  for (int i = 0; i < 500 && !device.lastVoices()[0].samples; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device.Update(world);
  }
  ASSERT_NE(device.lastVoices()[0].samples, nullptr);
  EXPECT_EQ(device.lastVoices()[0].samples->size(), size_t(4 * SoundDevice::kSampleRate));
}

TEST_F(SoundDeviceTest, MutedMakesNothing) {
  device.SetMuted(true);
  device.RegisterClips(world);
  Source("door_open", 0.8f)->Play();
  device.Update(world);
  EXPECT_TRUE(device.lastVoices().empty());
  // Muting drops the voices but not the registration, so game code can still look clips up by
  // name.
  ASSERT_NE(engine::AudioSystem::Of(world).FindClip("music"), nullptr);
}

}  // namespace
}  // namespace aisle::app
