/*
 * Checks how clip names become synthesized samples, and how Mixer turns voices into interleaved
 * stereo. Sync hands the mixer the whole set of voices wanted now, matched by id, and Render moves
 * them on and writes the frames. The mixer keeps each voice's position between calls, so the order
 * of Sync and Render, and the frames rendered in between, decide the expected values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/Mixer.h"
#include "app/SoundSynth.h"

namespace aisle::app {
namespace {

constexpr int kRate = 48000;

// Loudest absolute sample in [from, to), with the end held to the buffer's size; an empty range
// gives 0.
float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

TEST(SoundSynth, ClipNamesPickTheirSound) {
  struct Case {
    const char* name;
    SoundKind kind;
    bool known;
  };
  // Some names hold more than one hint: "female" contains "male", so the longer word has to win
  // for the high voices. An unmatched or empty name still gets Click, and only `known` tells it
  // from a real click.
  const Case cases[] = {
      {"click", SoundKind::Click, true},
      {"ButtonClick", SoundKind::Click, true},
      {"openDoorSound", SoundKind::DoorOpen, true},
      {"doorCloseSound", SoundKind::DoorClose, true},
      {"etfx_explosion_scan", SoundKind::ScanBeep, true},
      {"etfx_explosion_laserTrash", SoundKind::Lid, true},
      {"StoneImpactFround", SoundKind::Thud, true},
      {"Footstep_01", SoundKind::Footstep, true},
      {"WinsoundNextLevel", SoundKind::LevelUp, true},
      {"BG", SoundKind::Music, true},
      {"ShopMusic", SoundKind::Music, true},
      {"coins", SoundKind::Coins, true},
      {"Crafting Metallic item 5", SoundKind::Lid, true},
      {"item_put_2", SoundKind::Pop, true},
      {"cash_0", SoundKind::Coins, true},
      {"earn_1", SoundKind::Coins, true},
      {"voice_hello_male_0", SoundKind::HelloLow, true},
      {"voice_hello_female_1", SoundKind::HelloHigh, true},
      {"voice_bye_male_1", SoundKind::ByeLow, true},
      {"voice_bye_female_0", SoundKind::ByeHigh, true},
      {"bigbox_thud_0", SoundKind::Thud, true},
      {"zzz", SoundKind::Click, false},
      {"", SoundKind::Click, false},
  };
  for (const Case& c : cases) {
    SoundMatch m = SoundKindFor(c.name);
    EXPECT_EQ(m.kind, c.kind) << c.name;
    EXPECT_EQ(m.known, c.known) << c.name;
  }
}

TEST(SoundSynth, EverySoundIsAudibleAndInRange) {
  // Relies on Music being the last SoundKind; a kind added after it would go untested.
  for (int k = 0; k <= static_cast<int>(SoundKind::Music); ++k) {
    auto kind = static_cast<SoundKind>(k);
    std::vector<float> s = Synthesize(kind, kRate);
    // Two samples of slack for rounding length times rate.
    EXPECT_NEAR(double(s.size()), NaturalLength(kind) * kRate, 2.0) << k;
    float peak = Peak(s);
    EXPECT_GT(peak, 0.05f) << "sound " << k << " is silent";
    EXPECT_LE(peak, 1.0f) << "sound " << k << " clips";
  }
}

TEST(SoundSynth, FitsTheLengthTheModelExpects) {
  // Cut short: ends quiet, so the cut never clicks.
  std::vector<float> cut = Synthesize(SoundKind::Music, kRate, 1.0f);
  ASSERT_EQ(cut.size(), size_t(kRate));
  EXPECT_LT(std::abs(cut.back()), 1e-3f);
  // Longer than the sound: silence after it; a longer music loop repeats.
  std::vector<float> padded = Synthesize(SoundKind::Click, kRate, 0.5f);
  ASSERT_EQ(padded.size(), size_t(kRate / 2));
  // The click has to be over within 0.1 s; from there on the padding must be exact zeros.
  EXPECT_EQ(Peak(padded, size_t(0.1f * kRate)), 0.0f);
  std::vector<float> loop = Synthesize(SoundKind::Music, kRate, 20.0f);
  ASSERT_EQ(loop.size(), size_t(20 * kRate));
  EXPECT_GT(Peak(loop, size_t(15 * kRate)), 0.05f);
}

class MixerTest : public ::testing::Test {
 protected:
  static std::shared_ptr<const std::vector<float>> Constant(float value, int samples) {
    return std::make_shared<const std::vector<float>>(size_t(samples), value);
  }
  // Each frame is a left and a right sample, so frame n starts at out[2 * n].
  std::vector<float> Render(int frames) {
    std::vector<float> out(size_t(frames) * 2);
    mixer.Render(out.data(), frames);
    return out;
  }
  Mixer mixer{kRate};
};

TEST_F(MixerTest, PlaysAVoiceAtItsVolumeThenDropsIt) {
  MixVoice v;
  v.id = 1;
  v.samples = Constant(0.5f, 4800);
  v.volume = 0.5f;
  mixer.Sync({v});
  std::vector<float> out = Render(2400);
  // Past the short fade-in, both channels carry 0.5 x 0.5 (through the soft limiter).
  float expected = 0.25f / (1 + 0.25f * 0.25f);
  // 0.25 / 1.0625 = 0.235, read at frame 1000, well inside the 4800 samples.
  EXPECT_NEAR(out[2 * 1000], expected, 1e-3f);
  EXPECT_NEAR(out[2 * 1000 + 1], expected, 1e-3f);
  EXPECT_LT(std::abs(out[0]), 0.01f);  // no click at the start
  // 2400 of the 4800 samples are left, so this call outlasts the voice.
  Render(4800);                        // runs out
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(MixerTest, AVoiceTheModelStoppedFadesOutWithoutAClick) {
  MixVoice v;
  v.id = 7;
  v.samples = Constant(1, kRate);
  v.loop = true;
  mixer.Sync({v});
  Render(1000);
  mixer.Sync({});
  std::vector<float> out = Render(1000);
  // The full level is 1 / 1.25 = 0.8 after the limiter, so the fade has to start near it and not
  // drop at once.
  EXPECT_GT(out[0], 0.5f);
  // Steps by two to follow the left channel alone; the tiny slack is for float rounding.
  for (size_t i = 2; i < out.size(); i += 2) EXPECT_LE(out[i], out[i - 2] + 1e-6f);
  EXPECT_EQ(out[out.size() - 2], 0.0f);
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(MixerTest, FollowsTheModelOnlyWhenItJumps) {
  std::vector<float> ramp(kRate);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(kRate);
  MixVoice v;
  v.id = 3;
  v.samples = std::make_shared<const std::vector<float>>(ramp);
  mixer.Sync({v});
  Render(480);      // 10 ms in
  // The mixer stands at 480 / 48000 = 0.010 s. Snapping to the model would yield 0.005, well
  // outside the tolerance, and would be heard as a stutter.
  v.time = 0.005f;  // the model lags a little: keep our own position
  mixer.Sync({v});
  std::vector<float> out = Render(1);
  EXPECT_NEAR(out[0], 480.0f / kRate, 1e-3f);
  // Far from the mixer's 0.01 s, so this time the position is taken over: 0.5 / 1.125 = 0.444
  // after the limiter.
  v.time = 0.5f;  // a seek
  mixer.Sync({v});
  out = Render(1);
  EXPECT_NEAR(out[0], 0.5f / (1 + 0.25f * 0.5f), 1e-3f);
}

TEST_F(MixerTest, PausedVoiceHoldsItsPlace) {
  std::vector<float> ramp(kRate);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / float(kRate);
  MixVoice v;
  v.id = 4;
  v.samples = std::make_shared<const std::vector<float>>(ramp);
  mixer.Sync({v});
  Render(4800);
  v.paused = true;
  // 4800 / 48000 = 0.1 s is where the mixer already stands, so this Sync changes the pause alone
  // and causes no seek.
  v.time = 0.1f;
  mixer.Sync({v});
  Render(4800);  // fades to silence, holding its place
  EXPECT_EQ(Render(10)[0], 0.0f);
  v.paused = false;
  mixer.Sync({v});
  std::vector<float> out = Render(2000);
  // Solves y = x / (1 + 0.25x) for x, which holds here because the ramp is not negative.
  float value = out[2 * 1999] / (1 - 0.25f * out[2 * 1999]);  // undo the limiter
  // Frame 1999 after resuming at sample 4800 reads 6799 / 48000 = 0.142. Had the place moved on
  // during the pause, the value would be about 0.1 higher.
  EXPECT_NEAR(value, (4800.0f + 1999) / kRate, 0.002f);
}

}  // namespace
}  // namespace aisle::app
