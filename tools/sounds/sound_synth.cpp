// lumivar_sound_synth <folder> [<ogg folder>]: writes every clip the sound table names as the
// WAV file the tests read the samples from (into <folder>) and as the Ogg Vorbis file the game
// ships (into <ogg folder>, default the same).
// Soft FM bells for glass and rewards, gliding formant tones for the kitty, band-passed noise
// with rising bubbles for pours; each with a little room and faded edges.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/sounds/ogg_writer.h"
#include "tools/sounds/synth.h"
#include "tools/sounds/wav_writer.h"

namespace {

using namespace Lumivar::SoundTool;
constexpr float TWO_PI = 6.28318530718f;

Buffer GlassTap(float frequency) {
  Buffer b = Silence(0.05f);
  AddBell(b, 0, frequency, 0.05f, 0.8f, 2.76f, 1.2f);
  AddBell(b, 0, frequency * 2.01f, 0.03f, 0.25f, 1.5f, 0.5f);
  AddReverb(b, 0.18f, 0.25f);
  Finish(b, 0.55f);
  return b;
}

Buffer Chime(const std::vector<float>& notes, float spacing, float decay, float peak, float wet) {
  Buffer b;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    AddBell(b, spacing * static_cast<float>(i), notes[i], decay, 0.6f, 2.0f, 1.1f);
    AddBell(b, spacing * static_cast<float>(i), notes[i] * 2, decay * 0.6f, 0.15f, 3.5f, 0.6f);
  }
  AddReverb(b, wet, 0.4f);
  Finish(b, peak);
  return b;
}

// A flask lifted: a light glass tick over a short upward glide.
Buffer PickUp() {
  Buffer b;
  AddGlide(b, 0, 0.09f, 620, 880, 0.6f);
  AddBell(b, 0.01f, 1760.0f, 0.04f, 0.25f, 2.76f, 0.8f);
  AddReverb(b, 0.12f, 0.12f);
  Finish(b, 0.4f, 0.003f, 0.02f);
  return b;
}

// A pour refused: two soft, low falling tones, a gentle "uh-uh" rather than an alarm.
Buffer Refused() {
  Buffer b;
  AddGlide(b, 0, 0.09f, 330, 290, 0.8f);
  AddGlide(b, 0.11f, 0.12f, 300, 240, 0.8f);
  AddReverb(b, 0.1f, 0.12f);
  Finish(b, 0.4f, 0.004f, 0.03f);
  return b;
}

Buffer ButtonPop() {
  Buffer b;
  AddGlide(b, 0, 0.07f, 900, 560, 0.9f);
  AddGlide(b, 0, 0.04f, 1800, 1100, 0.15f);
  AddReverb(b, 0.08f, 0.08f);
  Finish(b, 0.5f, 0.002f, 0.01f);
  return b;
}

// A meow: a buzzy source (self-modulated sine) through two moving formants, with the pitch
// following `pitch(u)` over the length (u from 0 to 1) and a gentle vibrato.
Buffer Meow(float length, const std::function<float(float)>& pitch, float vibrato, float peak) {
  Buffer b = Silence(length);
  BandPass f1, f2;
  float phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / SAMPLE_RATE, u = t / length;
    const float f = pitch(u) * (1 + vibrato * std::sin(TWO_PI * 5.5f * t));
    phase += TWO_PI * f / SAMPLE_RATE;
    const float source = std::sin(phase + 1.3f * std::sin(phase));
    // "mi" opening to "a", closing to "ow".
    const float open = std::sin(3.14159f * std::min(u * 1.4f, 1.0f));
    f1.Set(450 + 550 * open, 4);
    f2.Set(2300 - 1100 * u, 6);
    const float env = std::min(t / 0.03f, 1.0f) * std::pow(1 - u, 0.6f);
    b[i] = env * (f1.Process(source) * 1.0f + f2.Process(source) * 0.45f + source * 0.05f);
  }
  AddReverb(b, 0.12f, 0.25f);
  Finish(b, peak, 0.01f, 0.03f);
  return b;
}

Buffer Whoosh(float length, float from, float peakFrequency, float to, std::uint32_t seed) {
  Buffer b = Silence(length);
  Noise noise(seed);
  BandPass band;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(b.size());
    const float f =
        u < 0.5f ? from + (peakFrequency - from) * (u * 2) : peakFrequency + (to - peakFrequency) * (u * 2 - 1);
    band.Set(f, 1.2f);
    const float env = std::pow(std::sin(3.14159f * u), 2.0f);
    b[i] = env * band.Process(noise.Next());
  }
  AddReverb(b, 0.15f, 0.2f);
  Finish(b, 0.45f, 0.01f, 0.03f);
  return b;
}

Buffer Portal() {
  Buffer b = Silence(0.9f);
  float phase = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / SAMPLE_RATE, u = t / 0.9f;
    phase += TWO_PI * (380 + 1200 * u * u) * (1 + 0.01f * std::sin(TWO_PI * 7 * t)) / SAMPLE_RATE;
    b[i] = 0.35f * std::sin(3.14159f * u) * std::sin(phase);
  }
  Noise noise(7);
  for (int k = 0; k < 9; ++k) {
    AddBell(b, 0.08f * static_cast<float>(k) + noise.Uniform(0, 0.03f), noise.Uniform(1800, 3200), 0.05f, 0.18f);
  }
  AddReverb(b, 0.25f, 0.4f);
  Finish(b, 0.5f);
  return b;
}

// The sleeping kitty: a soft purr breathing twice, with a quiet music-box lullaby. Built to
// loop: it starts and ends in silence at the bottom of a breath.
Buffer SleepLoop() {
  const float length = 3.2f;
  Buffer b = Silence(length);
  Noise noise(21);
  float low = 0, low2 = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float breath = std::pow(std::sin(3.14159f * 2 * t / length), 2.0f);
    const float purr = 0.55f + 0.45f * std::sin(TWO_PI * 24 * t);
    const float rumble = OnePoleLowPass(OnePoleLowPass(noise.Next(), low, 260), low2, 180);
    b[i] = 2.5f * breath * purr * rumble;
  }
  const float notes[] = {783.99f, 659.25f, 523.25f, 659.25f};
  for (int k = 0; k < 4; ++k) AddBell(b, 0.25f + 0.7f * static_cast<float>(k), notes[k], 0.12f, 0.05f, 3.0f, 0.8f);
  b.resize(static_cast<std::size_t>(length * SAMPLE_RATE));
  Finish(b, 0.35f, 0.05f, 0.05f);
  return b;
}

// Liquid poured for `units` flask units: a band-passed stream and bubbles whose pitch rises as
// the flask fills. Lasts as long as the transfer (0.4 s a unit) plus its release.
Buffer Pour(float units, std::uint32_t seed, float brightness) {
  const float length = 0.4f * units + 0.15f;
  Buffer b = Silence(length);
  Noise noise(seed);
  BandPass stream;
  stream.Set(900 * brightness, 0.9f);
  float body = 0;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const float t = static_cast<float>(i) / SAMPLE_RATE;
    const float env = std::min(t / 0.05f, 1.0f) * std::min((length - t) / 0.12f, 1.0f);
    const float flutter = 0.8f + 0.2f * std::sin(TWO_PI * 9 * t + noise.Uniform(0, 0.3f));
    b[i] = 0.35f * env * flutter * OnePoleLowPass(stream.Process(noise.Next()), body, 2500);
  }
  for (float t = 0.03f; t < length - 0.1f; t += noise.Uniform(0.025f, 0.06f)) {
    const float fill = t / length;
    const float f = (380 + 700 * fill) * brightness * noise.Uniform(0.9f, 1.1f);
    AddGlide(b, t, noise.Uniform(0.025f, 0.045f), f, f * 1.5f, noise.Uniform(0.08f, 0.16f));
  }
  b.resize(static_cast<std::size_t>(length * SAMPLE_RATE));
  AddReverb(b, 0.1f, 0.1f);
  Finish(b, 0.5f, 0.01f, 0.04f);
  return b;
}

struct Clip {
  const char* file;  // without extension
  std::function<Buffer()> make;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: lumivar_sound_synth <output folder> [<folder for the Ogg files>]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::filesystem::path oggFolder = argc == 3 ? argv[2] : argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::create_directories(oggFolder, ec);

  const std::vector<Clip> clips = {
      {"flask_from_tap", [] { return GlassTap(1318.5f); }},
      {"flask_to_tap", [] { return GlassTap(987.8f); }},
      {"pour", [] { return Pour(2, 5, 1.0f); }},
      {"bottle_complete",
       [] {
         return Chime({1318.5f, 1975.5f}, 0.09f, 0.18f, 0.55f, 0.2f);
       }},
      {"level_complete",
       [] {
         return Chime({523.3f, 659.3f, 784.0f, 1046.5f, 1318.5f}, 0.1f, 0.3f, 0.6f, 0.25f);
       }},
      {"system_button", ButtonPop},
      {"kitty_portal_button_start", Portal},
      {"kitty_crying_look",
       [] {
         return Meow(
             1.0f, [](float u) { return 720 + 200 * std::sin(3.14159f * std::min(u * 2, 1.0f)) - 260 * u; }, 0.02f,
             0.5f);
       }},
      {"kitty_full_bottle_complete",
       [] {
         return Chime({2093.0f, 1760.0f, 1568.0f, 1318.5f, 1174.7f, 1046.5f}, 0.07f, 0.2f, 0.5f, 0.3f);
       }},
      {"kitty_happy_meow_bowl",
       [] {
         return Meow(
             0.6f, [](float u) { return 620 + 420 * std::sin(3.14159f * u * 0.8f); }, 0.015f, 0.5f);
       }},
      {"kitty_full_bowl_transition_to_cat", [] { return Whoosh(0.6f, 300, 1800, 600, 13); }},
      {"kitty_progress_bottle_meow",
       [] {
         return Meow(
             0.45f, [](float u) { return 660 + 240 * std::sin(3.14159f * u); }, 0.01f, 0.45f);
       }},
      {"kitty_progress_bottle_not_so_sad_meow",
       [] {
         return Meow(
             0.6f, [](float u) { return 700 + 80 * std::sin(3.14159f * u) - 120 * u; }, 0.02f, 0.45f);
       }},
      {"kitty_sleep_complete", SleepLoop},
      {"flask_pick_up", PickUp},
      {"pour_refused", Refused},
      {"pour_1_a", [] { return Pour(1, 101, 1.0f); }},
      {"pour_1_b", [] { return Pour(1, 102, 1.08f); }},
      {"pour_2_a", [] { return Pour(2, 201, 1.0f); }},
      {"pour_2_b", [] { return Pour(2, 202, 1.08f); }},
      {"pour_3_a", [] { return Pour(3, 301, 1.0f); }},
      {"pour_3_b", [] { return Pour(3, 302, 1.08f); }},
      {"pour_4_a", [] { return Pour(4, 401, 1.0f); }},
      {"pour_4_b", [] { return Pour(4, 402, 1.08f); }},
      {"pour_large_a", [] { return Pour(6, 601, 0.95f); }},
      {"pour_large_b", [] { return Pour(6, 602, 1.03f); }},
  };
  int failures = 0;
  for (const auto& clip : clips) {
    const Buffer samples = clip.make();
    if (!WriteWav(folder / (std::string(clip.file) + ".wav"), samples)) ++failures;
    if (!WriteOgg(oggFolder / (std::string(clip.file) + ".ogg"), samples)) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
