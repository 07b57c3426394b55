/*
 * Plays the store's sounds in a bare world and checks which source starts, how often and how loud.
 * The fixture joins a save with a world: stored volumes reach the sources as frames run, while the
 * global volume is applied within the call that sets it. Components find their buttons and sliders
 * during the first frame, so a test creates its objects, fills in the fields, runs one frame and
 * then acts. Changing that order would leave buttons without a click.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "StoreScene.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/ui/Slider.h"
#include "game/audio/GlobalAudioManager.h"
#include "game/audio/ShopAudio.h"
#include "game/audio/ShoppingAudioManager.h"
#include "game/audio/SoundVolumeSlider.h"
#include "game/core/ShopBackend.h"

using ShoppingScripts::ShopBackend;
using ShoppingScripts::Enum::VolumeMode;

namespace {

class StoreAudio : public ::testing::Test {
 protected:
  // The object is switched off last, after its source and clip are in place, so an inactive source
  // differs from an active one in nothing else. The world owns the result.
  engine::AudioSource* Source(const std::string& name, bool active = true) {
    engine::GameObject* object = world.CreateObject(name);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip = engine::AudioSystem::Of(world).AddClip(name, 30);
    object->SetActive(active);
    return source;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(test::kFrame);
  }

  // Declared ahead of the world, so it is destroyed after it: the save is still open while the
  // components go.
  test::TestStore save;
  engine::World world;
};

}  // namespace

TEST_F(StoreAudio, AGroupPlaysEachOfItsSourcesWithEqualChance) {
  std::vector<engine::Ref<engine::AudioSource>> group = {Source("a"), Source("b"), Source("c")};
  // The fixed seed makes the draws the same on every run, so the statistic below cannot fail by
  // bad luck.
  engine::Random::InitState(20240611);
  constexpr int kDraws = 6000;
  std::array<int, 3> counts{};
  for (int i = 0; i < kDraws; ++i) {
    // Without this a source left playing by an earlier draw would be counted again, and the sum
    // would no longer be one.
    for (auto& s : group) s->Stop();
    ShoppingAudioManager::SoundPlay(group);
    int playing = 0;
    for (int k = 0; k < 3; ++k) {
      if (group[k]->isPlaying()) {
        ++counts[k];
        ++playing;
      }
    }
    ASSERT_EQ(playing, 1);
  }
  // Chi-squared with two degrees of freedom; 13.8 is its 0.1% tail.
  double chi = 0;
  // Each source is expected 2000 times. Counts of 2050, 1980 and 1970 would give (2500 + 400 +
  // 900) / 2000 = 1.9, well under the limit.
  for (int n : counts) chi += (n - kDraws / 3.0) * (n - kDraws / 3.0) / (kDraws / 3.0);
  EXPECT_LT(chi, 13.8) << counts[0] << " " << counts[1] << " " << counts[2];

  // One source always plays; none, or a destroyed one, plays nothing.
  std::vector<engine::Ref<engine::AudioSource>> one = {group[1]};
  for (int i = 0; i < 20; ++i) {
    group[1]->Stop();
    ShoppingAudioManager::SoundPlay(one);
    EXPECT_TRUE(group[1]->isPlaying());
  }
  ShoppingAudioManager::SoundPlay({});
  world.Destroy(&group[2]->gameObject());
  // After this frame the group's reference points to a source that is gone; the call below just
  // has to return.
  Frames(1);
  ShoppingAudioManager::SoundPlay({group[2]});
}

TEST_F(StoreAudio, ButtonsOfTheSceneClickInactiveOnesToo) {
  engine::Button* shown = world.CreateObject("Shown")->AddComponent<engine::Button>();
  engine::GameObject* panel = world.CreateObject("Panel");
  engine::Button* hidden =
      world.CreateObject("Hidden", &panel->transform())->AddComponent<engine::Button>();
  // The button's own flag stays on; it is inactive through its parent alone.
  panel->SetActive(false);
  auto* manager = world.CreateObject("AudioManager")->AddComponent<ShoppingAudioManager>();
  manager->ClickSound = Source("click");
  auto* shop = world.CreateObject("ShopAudio")->AddComponent<ShopAudio>();
  shop->MusicBg = Source("music");
  shop->SoundClick = Source("click2");
  // Both components hook the buttons in this frame, and the music starts in it too.
  Frames(1);
  EXPECT_TRUE(shop->MusicBg->isPlaying());

  for (engine::Button* button : {shown, hidden}) {
    SCOPED_TRACE(button->gameObject().name());
    // Both sources are silenced first, since a click still sounding from the previous button would
    // hide a missing one.
    manager->ClickSound->Stop();
    shop->SoundClick->Stop();
    button->onClick.Invoke();
    EXPECT_TRUE(manager->ClickSound->isPlaying());
    EXPECT_TRUE(shop->SoundClick->isPlaying());
  }
  // A button made later gets no click.
  engine::Button* later = world.CreateObject("Later")->AddComponent<engine::Button>();
  manager->ClickSound->Stop();
  later->onClick.Invoke();
  EXPECT_FALSE(manager->ClickSound->isPlaying());
}

TEST_F(StoreAudio, APressSharingOneClickSoundIsHeardOncePerPress) {
  // The store gives both components one click; the player's actions click
  // too when their button runs them.
  engine::Button* button = world.CreateObject("Take")->AddComponent<engine::Button>();
  engine::AudioSource* click = Source("click");
  auto* manager = world.CreateObject("AudioManager")->AddComponent<ShoppingAudioManager>();
  manager->ClickSound = click;
  world.CreateObject("ShopAudio")->AddComponent<ShopAudio>()->SoundClick = click;
  // With the two components this makes three requests for the same click on one press.
  button->AddListener([click] { ShoppingAudioManager::Click(click); });
  int started = 0;
  // Counts voices as they start, because isPlaying() looks the same after one start or three. The
  // callback holds a reference to the local counter, so no voice may start once the test body has
  // ended.
  engine::AudioSystem::Of(world).voiceStarted.Add([&](const engine::Voice& voice) {
    if (voice.source.get() == click) ++started;
  });
  Frames(1);

  button->onClick.Invoke();
  EXPECT_EQ(started, 1);
  // Another press, a frame later, clicks again from the start.
  Frames(1);
  // The click must have moved on from 0, or finding it at 0 after the next press would prove
  // nothing.
  ASSERT_GT(click->time(), 0);
  button->onClick.Invoke();
  EXPECT_EQ(started, 2);
  EXPECT_EQ(click->time(), 0);
  // An action run without a button still clicks.
  Frames(1);
  ShoppingAudioManager::Click(click);
  EXPECT_EQ(started, 3);
}

TEST_F(StoreAudio, StoredVolumesAreHeardAndUnsetOnesAreFull) {
  struct Case {
    const char* what;
    VolumeMode mode;
    int kind;  // 0 nothing, 1 text, 2 float
    const char* text;
    float value;
    float heard;
  };
  // The music key may hold the switch's text or a number, and both have to be understood. A stored
  // 0 is silence, which is not the same as a missing key: that one is heard at 1.
  const Case cases[] = {
      {"music never set", VolumeMode::music, 0, "", 0, 1},
      {"music switch on", VolumeMode::music, 1, "on", 0, 1},
      {"music switch off", VolumeMode::music, 1, "off", 0, 0},
      {"music volume", VolumeMode::music, 2, "", 0.25f, 0.25f},
      {"sound never set", VolumeMode::sound, 0, "", 0, 1},
      {"sound volume", VolumeMode::sound, 2, "", 0.4f, 0.4f},
      {"sound silenced", VolumeMode::sound, 2, "", 0, 0},
      {"effect never set", VolumeMode::effect, 0, "", 0, 1},
      {"no such mode", static_cast<VolumeMode>(3), 0, "", 0, 0},
  };
  // Indexed by the mode's number, so the order must follow the enum. The mode 3 row has kind 0 and
  // never gets to the lookup, which would run past the end.
  const char* keys[] = {"ShopMusic", "ShopSound", "ShopEffect"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous row stored; "sound never set" would otherwise depend on the order
    // of the rows.
    for (const char* key : keys) save.store().DeleteKey(key);
    if (c.kind > 0) {
      const char* key = keys[static_cast<int>(c.mode)];
      if (c.kind == 1) save.store().SetString(key, c.text);
      if (c.kind == 2) save.store().SetFloat(key, c.value);
    }
    EXPECT_EQ(ShopBackend::GetVolume(c.mode), c.heard);
  }
}

TEST_F(StoreAudio, MusicAndClickFollowTheStoredVolumesEveryFrame) {
  test::StoreScene scene = test::BuildStoreScene(world);
  auto* shop = world.CreateObject("ShopAudio")->AddComponent<ShopAudio>();
  shop->MusicBg = scene.music;  // the hub's own music source
  shop->SoundClick = Source("click");
  Frames(1);
  EXPECT_EQ(shop->MusicBg->volume(), 1);
  EXPECT_EQ(shop->SoundClick->volume(), 1);

  // The music switch keeps working through the text it stores.
  save.store().SetString(ShopBackend::MusicId, "on");
  // Flips the stored text from "on" to "off"; the source is checked one frame later, once the new
  // value has been picked up.
  scene.hub->SetMusicMode();
  Frames(1);
  EXPECT_EQ(save.store().GetString(ShopBackend::MusicId), "off");
  EXPECT_EQ(shop->MusicBg->volume(), 0);
  scene.hub->SetMusicMode();
  Frames(1);
  EXPECT_EQ(shop->MusicBg->volume(), 1);

  // Writes to the save and not to the source, so the frame is needed before the click gets
  // quieter.
  ShopBackend::SetVolume(0.3f, VolumeMode::sound);
  Frames(1);
  EXPECT_FLOAT_EQ(shop->SoundClick->volume(), 0.3f);
}

TEST_F(StoreAudio, TheSoundSliderShowsAndStoresTheSoundVolume) {
  engine::GameObject* object = world.CreateObject("SoundSlider");
  auto* slider = object->AddComponent<engine::Slider>();
  // No field links the two components: the volume slider finds the Slider on its own object, which
  // is why that one is added first.
  object->AddComponent<SoundVolumeSlider>();
  Frames(1);
  EXPECT_EQ(slider->value(), 1);
  EXPECT_FALSE(save.store().HasKey("ShopSound"));  // showing stores nothing

  slider->SetValue(0.35f);
  // No frame runs in between, so the change event itself must store the value. The fallback of -1
  // would show a missing key.
  EXPECT_EQ(save.store().GetFloat("ShopSound", -1), 0.35f);
  EXPECT_EQ(ShopBackend::GetVolume(VolumeMode::sound), 0.35f);

  // The next start shows what was stored.
  engine::GameObject* again = world.CreateObject("SoundSlider");
  auto* slider2 = again->AddComponent<engine::Slider>();
  again->AddComponent<SoundVolumeSlider>();
  Frames(1);
  EXPECT_EQ(slider2->value(), 0.35f);
}

TEST_F(StoreAudio, GlobalVolumeIsClampedAndAppliedOnlyWhenItChanges) {
  engine::AudioSource* music = Source("music");
  // Switched off, to show that the volume also reaches sources that are not active.
  engine::AudioSource* idle = Source("idle", false);
  engine::GameObject* sliderObject = world.CreateObject("VolumeSlider");
  auto* slider = sliderObject->AddComponent<engine::Slider>();
  auto* global = world.CreateObject("GlobalAudio")->AddComponent<GlobalAudioManager>();
  global->globalVolume = 0.8f;
  global->volumeSlider = slider;
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.8f);
  EXPECT_FLOAT_EQ(music->volume(), 0.8f);
  EXPECT_FLOAT_EQ(idle->volume(), 0.8f);

  struct Case {
    float asked, applied;
  };
  // Values outside 0 to 1 are pulled to the nearer end, 1.7 to 1 and -0.2 to 0, and both sources
  // have the result as soon as the call returns.
  for (Case c : {Case{1.7f, 1}, Case{-0.2f, 0}, Case{0.5f, 0.5f}}) {
    SCOPED_TRACE(c.asked);
    global->SetGlobalVolume(c.asked);
    EXPECT_EQ(global->globalVolume, c.applied);
    EXPECT_EQ(music->volume(), c.applied);
    EXPECT_EQ(idle->volume(), c.applied);
  }

  // The same value again changes nothing, not even a source set since.
  music->SetVolume(0.1f);
  global->SetGlobalVolume(0.5f);
  // Floats near 0.5 lie at least 3e-8 apart, so adding 1e-8 rounds back to 0.5 and counts as no
  // change. The 0.1 set on the source directly therefore stays.
  global->SetGlobalVolume(0.5f + 1e-8f);
  EXPECT_FLOAT_EQ(music->volume(), 0.1f);

  // Moving the slider goes through the manager and overwrites that 0.1 as well.
  slider->SetValue(0.25f);
  EXPECT_FLOAT_EQ(music->volume(), 0.25f);
  EXPECT_FLOAT_EQ(idle->volume(), 0.25f);
}
