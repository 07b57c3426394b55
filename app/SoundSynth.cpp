/*
 * Makes the game's sounds from arithmetic instead of recordings. SoundKindFor() maps a clip's name
 * to a kind, NaturalLength() says how long that kind lasts, and Synthesize() fills a mono buffer
 * of that length, limits its peak and then fits it to the length asked for. The helpers are small
 * oscillators, envelopes and filters; some return one sample at a time, while others write whole
 * notes or words into the buffer. Filters and noise carry state from sample to sample, so samples
 * must be computed once each and in order.
 */
#include "app/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

namespace aisle::app {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// A linear congruential generator with a fixed seed, so a sound comes out the same every time it
// is made. The top 24 bits, divided by 2^23 and lowered by 1, give values from -1 up to just under
// 1.
struct Noise {
  uint32_t state = 0x12345678u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

// One-pole low-pass, enough to darken noise into thumps and scrapes.
struct LowPass {
  float a, y = 0;
  // The share of the gap to the input closed at each sample. For a cutoff of 700 Hz at 48000
  // samples a second it is 1 - exp(-0.0916), about 0.088.
  LowPass(float cutoff, int rate) : a(1 - std::exp(-kTau * cutoff / float(rate))) {}
  float Step(float x) { return y += a * (x - y); }
};

// A linear rise times an exponential fall, which is down to 37% at t = decay. Negative times give
// silence, so a caller can delay a burst by passing t minus its start.
float Env(float t, float attack, float decay) {
  if (t < 0) return 0;
  float up = attack > 0 ? std::min(t / attack, 1.0f) : 1.0f;
  return up * std::exp(-t / decay);
}

// Adds a struck-metal tone to what the buffer already holds, so pings can overlap. The second
// partial, at 2.76 times the pitch, is no whole multiple, and that makes it ring like metal rather
// than like a string.
void Ping(std::vector<float>& out, int rate, float at, float freq, float decay, float gain) {
  auto start = static_cast<size_t>(at * float(rate));
  for (size_t i = start; i < out.size(); ++i) {
    float t = float(i - start) / float(rate);
    float e = Env(t, 0.002f, decay);
    // The envelope is also zero on the very first sample, so the time check keeps the loop from
    // ending before the attack.
    if (e < 1e-4f && t > 0.01f) break;
    out[i] += gain * e * (std::sin(kTau * freq * t) + 0.35f * std::sin(kTau * freq * 2.76f * t));
  }
}

// A plucked, soft note for the music: sine with a touch of its octave.
void Note(std::vector<float>& out, int rate, float at, float length, float freq, float gain) {
  auto start = static_cast<size_t>(at * float(rate));
  // A note that would run past the buffer is cut at its end.
  auto end = std::min(out.size(), start + static_cast<size_t>(length * float(rate)));
  for (size_t i = start; i < end; ++i) {
    float t = float(i - start) / float(rate);
    float release = std::min(1.0f, (length - t) / 0.05f);  // ends before the loop wraps
    float e = Env(t, 0.01f, length * 0.6f) * release;
    out[i] += gain * e * (std::sin(kTau * freq * t) + 0.25f * std::sin(kTau * freq * 2 * t));
  }
}

// A band-pass resonance (RBJ biquad) whose centre may move from sample to sample.
struct Formant {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // The coefficients are worked out anew for each sample because the centre glides; only the last
  // two inputs and outputs are kept. A higher q gives a narrower resonance, and the gain at the
  // centre stays 1 whatever q is.
  float Step(float x, float freq, float q, int rate) {
    float w = kTau * freq / float(rate);
    float alpha = std::sin(w) / (2 * q);
    float a0 = 1 + alpha;
    float y = (alpha * x - alpha * x2 + 2 * std::cos(w) * y1 - (1 - alpha) * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A short spoken word: a buzzing voice through two moving formants.
// Syllables: start, end, pitch at start and end, formants at start and end.
struct Syllable {
  float from, to;
  float pitch0, pitch1;
  float f1a, f2a, f1b, f2b;
};

// Overwrites the buffer rather than adding to it. Pitch and formant scale are separate: HelloHigh
// starts at 120 * 1.75 = 210 Hz, but its first formant moves only from 530 to about 610 Hz, since
// raising both equally would sound like a tape played fast.
void Speak(std::vector<float>& out, int rate, const Syllable* syllables, int count, float pitch,
           float formantScale) {
  Formant first, second;
  float phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    float t = float(i) / float(rate);
    const Syllable* s = nullptr;
    for (int k = 0; k < count; ++k) {
      if (t >= syllables[k].from && t < syllables[k].to) s = &syllables[k];
    }
    if (!s) {
      // Between syllables the filters are fed silence, not skipped, so their resonance dies away
      // instead of stopping with a click.
      out[i] = 0.5f * (first.Step(0, 500, 5, rate) + second.Step(0, 1500, 8, rate));
      continue;
    }
    float u = (t - s->from) / (s->to - s->from);
    float f0 = (s->pitch0 + (s->pitch1 - s->pitch0) * u) * pitch;
    // Phase is summed step by step because the pitch glides; taking it as f0 * t would bend the
    // pitch away from the intended one.
    phase = std::fmod(phase + f0 / float(rate), 1.0f);
    float source = 2 * phase - 1;
    // Half a sine over the syllable, zero at both ends, so it starts and stops without a jump.
    float envelope = std::sin(std::numbers::pi_v<float> * u);
    float f1 = (s->f1a + (s->f1b - s->f1a) * u) * formantScale;
    float f2 = (s->f2a + (s->f2b - s->f2a) * u) * formantScale;
    out[i] = envelope * (first.Step(source, f1, 5, rate) + 0.6f * second.Step(source, f2, 8, rate));
  }
}

// Note 69 is 440 Hz and every 12 notes double the frequency, so note 60 comes to about 261.6 Hz.
float Midi(int note) { return 440.0f * std::exp2(float(note - 69) / 12.0f); }

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Words match anywhere in the name and the first rule that fits wins, so the order of the rules is
// part of the result. "footstep_stone" is a footstep although "stone" belongs to the thuds, and
// "coin_drop" is coins, not a thud. Put a new word in the earliest group that should claim it, and
// check that it is not part of longer names.
SoundMatch SoundKindFor(std::string_view clipName) {
  const std::string n = Lower(clipName);
  auto has = [&](const char* word) { return n.find(word) != std::string::npos; };
  auto any = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), has);
  };
  auto found = [](SoundKind k) { return SoundMatch{k, true}; };
  if (any({"music", "theme", "song", "soundtrack"}) || n == "bg" || n.starts_with("bg_") ||
      n.starts_with("bgm"))
    return found(SoundKind::Music);
  if (any({"step", "foot", "walk"})) return found(SoundKind::Footstep);
  if (any({"hello", "hi_", "greet", "welcome", "bye", "thank"})) {
    bool high = has("female") || has("woman") || has("girl");
    bool bye = has("bye") || has("thank");
    return found(bye ? (high ? SoundKind::ByeHigh : SoundKind::ByeLow)
                     : (high ? SoundKind::HelloHigh : SoundKind::HelloLow));
  }
  if (has("door")) return found(has("close") ? SoundKind::DoorClose : SoundKind::DoorOpen);
  if (any({"scan", "beep"})) return found(SoundKind::ScanBeep);
  if (any({"lid", "trash", "bin", "metal", "crafting"})) return found(SoundKind::Lid);
  if (any({"coin", "cash", "money", "earn", "register", "sale"})) return found(SoundKind::Coins);
  if (any({"level", "win", "success", "reward", "fanfare"})) return found(SoundKind::LevelUp);
  if (any({"laser", "whoosh", "swish", "explosion"})) return found(SoundKind::Whoosh);
  if (any({"thud", "impact", "stone", "drop", "fall", "bigbox", "big", "furniture", "heavy"})) {
    return found(SoundKind::Thud);
  }
  if (any({"pop", "put", "item", "bubble", "place"})) return found(SoundKind::Pop);
  if (any({"click", "button", "tap", "ui"})) return found(SoundKind::Click);
  // An unmatched name still gets a playable kind; the false flag lets the caller report it.
  return {SoundKind::Click, false};
}

// Synthesize() sizes its buffer from these, and some of its shapes repeat the numbers, such as the
// 0.7 in the door's creak and the 0.4 in the whoosh. Change them together, or the sound will be
// cut off or its arch will not close at the end.
float NaturalLength(SoundKind kind) {
  switch (kind) {
    case SoundKind::Click: return 0.05f;
    case SoundKind::Pop: return 0.12f;
    case SoundKind::Footstep: return 0.16f;
    case SoundKind::DoorOpen: return 0.7f;
    case SoundKind::DoorClose: return 0.45f;
    case SoundKind::Lid: return 0.6f;
    case SoundKind::ScanBeep: return 0.15f;
    case SoundKind::Coins: return 0.7f;
    case SoundKind::Thud: return 0.4f;
    case SoundKind::LevelUp: return 0.9f;
    case SoundKind::Whoosh: return 0.4f;
    case SoundKind::HelloLow:
    case SoundKind::HelloHigh: return 0.7f;
    case SoundKind::ByeLow:
    case SoundKind::ByeHigh: return 0.55f;
    case SoundKind::Music: return 9.6f;  // four bars at 100 beats a minute
  }
  return 0.1f;
}

std::vector<float> Synthesize(SoundKind kind, int rate, float seconds) {
  const float natural = NaturalLength(kind);
  // The extra sample keeps the buffer from being empty even at a tiny rate.
  std::vector<float> out(static_cast<size_t>(natural * float(rate)) + 1, 0.0f);
  Noise noise;
  // Calls the function once per sample in rising time, as the filters and noise captured by the
  // cases require.
  auto each = [&](auto&& f) {
    for (size_t i = 0; i < out.size(); ++i) out[i] = f(float(i) / float(rate));
  };
  switch (kind) {
    case SoundKind::Click:
      each([&](float t) {
        return Env(t, 0.0005f, 0.006f) * (0.8f * std::sin(kTau * 2200 * t) + 0.2f * noise.Next());
      });
      break;
    case SoundKind::Pop:
      each([&](float t) {
        float f = 250 + 500 * std::exp(-t / 0.02f);
        return 0.8f * Env(t, 0.002f, 0.035f) * std::sin(kTau * f * t);
      });
      break;
    case SoundKind::Footstep: {
      LowPass lp(700, rate);
      each([&](float t) {
        return Env(t, 0.003f, 0.03f) *
               (1.6f * lp.Step(noise.Next()) + 0.5f * std::sin(kTau * 90 * t));
      });
      break;
    }
    case SoundKind::DoorOpen: {
      LowPass lp(1400, rate);
      each([&](float t) {
        // A creak: a buzzy tone that wobbles up, then the latch.
        float f = 160 + 40 * t + 12 * std::sin(kTau * 7 * t);
        float saw = 2 * std::fmod(f * t, 1.0f) - 1;
        float creak = 0.35f * lp.Step(saw) * std::sin(std::numbers::pi_v<float> * t / 0.7f);
        return creak + 0.5f * Env(t - 0.02f, 0.0005f, 0.01f) * noise.Next();
      });
      break;
    }
    case SoundKind::DoorClose: {
      LowPass lp(400, rate);
      each([&](float t) {
        return Env(t, 0.002f, 0.08f) *
                   (0.9f * std::sin(kTau * 70 * t) + 1.2f * lp.Step(noise.Next())) +
               0.4f * Env(t - 0.05f, 0.0005f, 0.012f) * noise.Next();
      });
      break;
    }
    case SoundKind::Lid:
      // All three partials start together, and the higher ones fade sooner, as they do in struck
      // metal.
      Ping(out, rate, 0, 520, 0.18f, 0.35f);
      Ping(out, rate, 0, 1230, 0.12f, 0.25f);
      Ping(out, rate, 0, 1870, 0.08f, 0.2f);
      break;
    case SoundKind::ScanBeep:
      each([&](float t) {
        // The tone fades out over the 10 ms before 0.12 s, leaving the rest of the 0.15 s silent.
        float gate = t < 0.12f ? std::min(1.0f, (0.12f - t) / 0.01f) : 0.0f;
        float tone = std::sin(kTau * 1800 * t) + 0.2f * std::sin(kTau * 5400 * t);
        return 0.45f * gate * std::min(1.0f, t / 0.004f) * tone;
      });
      break;
    case SoundKind::Coins: {
      const float times[] = {0, 0.06f, 0.11f, 0.19f, 0.26f, 0.35f};
      const float freqs[] = {2100, 2650, 2380, 2950, 2500, 3200};
      for (int i = 0; i < 6; ++i) Ping(out, rate, times[i], freqs[i], 0.09f, 0.22f);
      break;
    }
    case SoundKind::Thud: {
      LowPass lp(250, rate);
      each([&](float t) {
        float f = 55 + 40 * std::exp(-t / 0.03f);
        return Env(t, 0.002f, 0.09f) *
               (0.9f * std::sin(kTau * f * t) + 1.5f * lp.Step(noise.Next()));
      });
      break;
    }
    case SoundKind::LevelUp: {
      const int notes[] = {72, 76, 79, 84};
      // A rising C major chord, one note every 0.12 s. The notes overlap, and the last ends at
      // 0.36 + 0.5 = 0.86 s, inside the natural 0.9 s.
      for (int i = 0; i < 4; ++i) Note(out, rate, 0.12f * float(i), 0.5f, Midi(notes[i]), 0.3f);
      break;
    }
    case SoundKind::Whoosh: {
      LowPass lp1(900, rate), lp2(3000, rate);
      each([&](float t) {
        float n = noise.Next();
        // Subtracting the darker low-pass from the brighter one leaves roughly the band from 900
        // to 3000 Hz. Both must be fed the same noise value, which is why it is drawn once
        // beforehand.
        float band = lp2.Step(n) - lp1.Step(n);
        return 1.2f * band * std::sin(std::numbers::pi_v<float> * t / 0.4f);
      });
      break;
    }
    case SoundKind::HelloLow:
    case SoundKind::HelloHigh: {
      // "Hel-lo": an e rising, then an o falling.
      const Syllable word[] = {{0.02f, 0.24f, 120, 150, 530, 1840, 560, 1700},
                               {0.28f, 0.62f, 150, 105, 600, 1000, 520, 840}};
      bool high = kind == SoundKind::HelloHigh;
      Speak(out, rate, word, 2, high ? 1.75f : 1.0f, high ? 1.15f : 1.0f);
      break;
    }
    case SoundKind::ByeLow:
    case SoundKind::ByeHigh: {
      // "Bye": an a gliding to an i, the pitch falling.
      const Syllable word[] = {{0.03f, 0.5f, 140, 100, 730, 1090, 320, 2200}};
      bool high = kind == SoundKind::ByeHigh;
      Speak(out, rate, word, 1, high ? 1.75f : 1.0f, high ? 1.15f : 1.0f);
      break;
    }
    case SoundKind::Music: {
      // C - G - Am - F, a soft bass and a little tune: calm shop music.
      const float beat = 0.6f;
      const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
      const int tune[16] = {76, 74, 72, 74, 74, 71, 67, 71, 72, 76, 79, 76, 77, 76, 74, 72};
      for (int bar = 0; bar < 4; ++bar) {
        float at = float(bar) * 4 * beat;
        for (int b = 0; b < 4; ++b) {
          for (int n : chords[bar])
            Note(out, rate, at + float(b) * beat, beat * 0.9f, Midi(n), 0.05f);
          // The bass is the chord's first note two octaves down: 60 becomes 36. Each note on a
          // beat lasts less than the beat, so nothing rings across the loop's end.
          Note(out, rate, at + float(b) * beat, beat * 0.8f, Midi(chords[bar][0] - 24), 0.12f);
          Note(out, rate, at + float(b) * beat, beat * 0.7f, Midi(tune[bar * 4 + b]), 0.07f);
        }
      }
      break;
    }
  }
  // Loud sounds are scaled down so that the peak is 0.95; quieter ones keep their level. A peak of
  // 1.9 would halve every sample.
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  if (peak > 0.95f) {
    for (float& s : out) s *= 0.95f / peak;
  }
  if (seconds > 0) {
    auto wanted = static_cast<size_t>(seconds * float(rate));
    if (wanted < out.size()) {
      // Cut short: fade the last few milliseconds so the cut does not click.
      size_t fade = std::min<size_t>(wanted, static_cast<size_t>(rate / 200));
      for (size_t i = 0; i < fade; ++i) out[wanted - fade + i] *= 1.0f - float(i + 1) / float(fade);
    }
    if (kind == SoundKind::Music && wanted > out.size()) {
      // A longer loop repeats the tune rather than falling silent.
      std::vector<float> tiled(wanted);
      // The tiled copy stops at the wanted length, wherever in the tune that falls.
      for (size_t i = 0; i < wanted; ++i) tiled[i] = out[i % out.size()];
      return tiled;
    }
    // Other kinds asked to last longer are padded with silence, and at least one sample is always
    // left.
    out.resize(std::max<size_t>(wanted, 1), 0.0f);
  }
  return out;
}

}  // namespace aisle::app
