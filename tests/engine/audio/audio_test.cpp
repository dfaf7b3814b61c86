/*
 * Checks how AudioSource drives an audio device, how clips are loaded, and how the mixer device
 * behaves with and without what it needs. The fixture installs a NullAudioDevice as the global
 * device, which keeps a list of starts, volume changes and stops that the tests read back in
 * order. The mixer tests use SDL's dummy driver, then a loader that withholds one library or
 * function, then a child process in which ALSA has no configuration. The last test fixes the
 * wording of an ALSA log line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <SDL.h>

#include "engine/audio/alsa_messages.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "tests/engine/audio/wav_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Engine;
using Kind = AudioRecord::Kind;
using TestSupport::WriteWav;

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() {
    auto owned = std::make_unique<NullAudioDevice>();
    // Audio takes ownership of the device, so the raw pointer is kept for reading the records. It
    // is valid until the destructor takes the device away again.
    device = owned.get();
    Audio::SetDevice(std::move(owned));
    pour = device->LoadClip(WriteWav(dir.Path() / "pour.wav", 0.5f));
    tap = device->LoadClip(WriteWav(dir.Path() / "tap.wav", 0.1f));
  }
  // This body runs before the members are destroyed, so sources left in the scene are destroyed
  // after the test's device has gone.
  ~AudioTest() override { Audio::SetDevice(nullptr); }

  TestSupport::TempDir dir;
  NullAudioDevice* device = nullptr;
  AudioClipPtr pour, tap;
  Scene scene;
};

TEST_F(AudioTest, NullDeviceReadsClipLengthsAndRejectsMissingFiles) {
  ASSERT_NE(pour, nullptr);
  EXPECT_EQ(pour->Name(), "pour");
  EXPECT_NEAR(pour->Length(), 0.5f, 1e-3);
  TestSupport::LogCapture log;
  EXPECT_EQ(device->LoadClip(dir.Path() / "missing.ogg"), nullptr);
  EXPECT_TRUE(log.Contains("missing.ogg"));
}

TEST_F(AudioTest, SourcePlaysLoopsMutesAndStops) {
  auto& source = scene.CreateNode("Music").AddComponent<AudioSource>();
  source.clip = pour;
  source.loop = true;
  source.SetVolume(0.8f);
  source.Play();
  EXPECT_TRUE(source.IsPlaying());
  source.SetMute(true);
  source.SetMute(false);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  const auto& r = device->Records();
  // Start, mute, unmute and stop make four records. SetVolume before Play leaves none, since no
  // voice is running yet; its value appears in the start record.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, Kind::Started);
  EXPECT_EQ(r[0].clip, "pour");
  EXPECT_FLOAT_EQ(r[0].volume, 0.8f);
  EXPECT_TRUE(r[0].loop);
  EXPECT_EQ(r[1].kind, Kind::Volume);
  EXPECT_FLOAT_EQ(r[1].volume, 0);  // muted, still running
  EXPECT_FLOAT_EQ(r[2].volume, 0.8f);
  EXPECT_EQ(r[3].kind, Kind::Stopped);
  EXPECT_EQ(r[3].voice, r[0].voice);
}

TEST_F(AudioTest, PlayingAgainRestartsAndOneShotsLayerWithTheirScale) {
  auto& source = scene.CreateNode("Sfx").AddComponent<AudioSource>();
  source.clip = pour;
  source.SetVolume(0.5f);
  source.Play();
  source.Play();
  source.PlayOneShot(tap, 0.5f);
  const auto& r = device->Records();
  // The second Play stops the first voice before it starts a new one, which gives start, stop,
  // start, and then the one-shot.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].kind, Kind::Stopped);
  EXPECT_EQ(r[2].kind, Kind::Started);
  EXPECT_EQ(r[3].clip, "tap");
  // The one-shot's scale is multiplied by the source's volume: 0.5 × 0.5 = 0.25.
  EXPECT_FLOAT_EQ(r[3].volume, 0.25f);
  EXPECT_FALSE(r[3].loop);
  // The restarted clip and the one-shot sound together, as a one-shot does not stop the source's
  // own voice.
  EXPECT_EQ(device->PlayingVoices().size(), 2u);
}

TEST_F(AudioTest, FadeRunsOnTheFrameClockThenCallsBack) {
  auto& source = scene.CreateNode("Pour").AddComponent<AudioSource>();
  source.clip = pour;
  source.Play();
  bool done = false;
  source.FadeVolume(0, 0.25f, [&] {
    done = true;
    source.Stop();
  });
  FrameTime t;
  // 15 frames of 1/60 s add up to the fade's 0.25 s.
  for (int i = 0; i < 15; ++i) {
    t.frameCount++;
    t.unscaledDeltaTime = 1.0f / 60;
    t.deltaTime = 0;  // a paused game still finishes its fades
    scene.RunFrame(t);
  }
  EXPECT_TRUE(done);
  EXPECT_FALSE(source.IsFading());
  const auto& r = device->Records();
  ASSERT_GE(r.size(), 3u);
  // Record 0 is the start and the last one is the stop made by the callback, so the comparison
  // covers the volume records in between, which must not rise.
  for (std::size_t i = 2; i + 1 < r.size(); ++i) EXPECT_LE(r[i].volume, r[i - 1].volume);
  EXPECT_EQ(r.back().kind, Kind::Stopped);
  EXPECT_NEAR(r[r.size() - 2].volume, 0, 1e-4);
}

TEST_F(AudioTest, ANewFadeReplacesTheRunningOne) {
  auto& source = scene.CreateNode("Pour").AddComponent<AudioSource>();
  int first = 0, second = 0;
  source.FadeVolume(0, 1, [&] { ++first; });
  // Moves the fade by hand without running frames: halfway through one second from 1 to 0 leaves
  // 0.5.
  source.Advance(0.5f);
  EXPECT_NEAR(source.Volume(), 0.5f, 1e-4);
  source.FadeVolume(1, 0.5f, [&] { ++second; });
  // Twice the new fade's length, yet the volume ends at its target and the callback runs once. The
  // replaced fade's callback is not called.
  source.Advance(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(source.Volume(), 1);
  source.FadeVolume(0.3f, 0, [&] { ++second; });  // zero length: at once
  EXPECT_FLOAT_EQ(source.Volume(), 0.3f);
  EXPECT_EQ(second, 2);
}

TEST_F(AudioTest, DestroyingTheSourceStopsItsVoices) {
  Node& host = scene.CreateNode("AudioSourceHelper");
  auto& source = host.AddComponent<AudioSource>();
  source.clip = pour;
  source.loop = true;
  source.Play();
  source.PlayOneShot(tap);
  host.Destroy();
  // The check comes after one more frame, so it holds whether the node is removed at once or while
  // that frame runs. The looping clip would not end by itself.
  scene.RunFrame({});
  EXPECT_TRUE(device->PlayingVoices().empty());
}

TEST(MixerAudioDevice, PlaysOnTheDummyDriver) {
  // Must be set before the mixer opens SDL's audio, which reads the driver's name from the
  // environment.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  TestSupport::TempDir dir;
  auto mixer = CreateMixerAudioDevice();
  ASSERT_NE(mixer, nullptr);
  EXPECT_FALSE(mixer->IsNull());
  auto clip = mixer->LoadClip(WriteWav(dir.Path() / "loop.wav", 0.2f));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->Length(), 0.2f, 0.02f);
  VoiceId voice = mixer->Play(clip, 0.5f, true);
  // Zero stands for no voice, so a real one has another id.
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(mixer->IsPlaying(voice));
  mixer->SetVolume(voice, 0.1f);
  mixer->Stop(voice);
  EXPECT_FALSE(mixer->IsPlaying(voice));
  mixer->Stop(voice);  // stale ids are harmless
  EXPECT_EQ(mixer->LoadClip(dir.Path() / "none.wav"), nullptr);
}

// The mixer library, or one of its functions, missing: no device, one line saying what is
// missing, and SDL's audio never touched.
TEST(MixerAudioDevice, WithoutItsLibraryThereIsNoDeviceAndTheLogSaysWhy) {
  // Fails for the one name it was given and passes everything else to the system's loader, noting
  // each name asked for.
  class Missing final : public LibraryLoader {
   public:
    explicit Missing(std::string name) : name_(std::move(name)) {}
    void* Open(const std::string& file, std::string& error) override {
      asked.push_back(file);
      // The comma operator fills in the error text first and then yields the null pointer as the
      // result.
      return file == name_ ? (error = file + ": cannot open shared object file", nullptr)
                           : SystemLibraryLoader()->Open(file, error);
    }
    void* Symbol(void* library, const std::string& name, std::string& error) override {
      asked.push_back(name);
      return name == name_ ? (error = "undefined symbol: " + name, nullptr)
                           : SystemLibraryLoader()->Symbol(library, name, error);
    }
    std::vector<std::string> asked;

   private:
    std::string name_;
  };
  // Covers both stages of loading: the library file itself, and one function looked up in a
  // library that did open.
  for (const std::string& missing : {std::string(MIXER_LIBRARY_FILE), std::string("Mix_PlayChannel")}) {
    TestSupport::LogCapture log;
    auto loader = std::make_shared<Missing>(missing);
    // Compared before and after rather than with 0, because an earlier test in the same process
    // may have left SDL's audio initialised.
    const Uint32 audioBefore = SDL_WasInit(SDL_INIT_AUDIO);  // 0 in a test process of its own
    EXPECT_EQ(CreateMixerAudioDevice(loader), nullptr) << missing;
    EXPECT_EQ(loader->asked.back(), missing) << "asked on after what was missing";
    const auto lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&](const std::string& l) {
                              return l.find("No audio (") != std::string::npos && l.find(missing) != std::string::npos;
                            }),
              1)
        << missing;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), audioBefore) << "opened SDL's audio without a mixer";
  }
}

// ALSA with no usable configuration (as on a machine without a sound card) complains; what it
// says goes to the log, never to standard error, and the device is simply not there. Run in a
// child process: SDL keeps an audio subsystem that failed to open until the process ends.
TEST(MixerAudioDevice, AnUnusableAlsaPrintsNothingOnStandardError) {
  TestSupport::TempDir dir;
  const std::filesystem::path errors = dir.Path() / "stderr.txt";
  // The child's standard error goes to a file that the child reads back itself, and its exit code
  // names the check that failed. _Exit leaves without running destructors or exit handlers. The
  // empty pattern puts no condition on the child's output.
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("ALSA_CONFIG_PATH", (dir.Path() / "no-such-asound.conf").c_str(), 1);
        std::fflush(stderr);
        std::FILE* file = std::fopen(errors.c_str(), "w");
        if (!file || dup2(fileno(file), STDERR_FILENO) < 0) std::_Exit(10);
        TestSupport::LogCapture log;
        const bool opened = CreateMixerAudioDevice() != nullptr;
        std::fflush(stderr);
        std::ifstream in(errors);
        std::stringstream printed;
        printed << in.rdbuf();
        if (opened) std::_Exit(11);
        if (printed.str().find("ALSA lib") != std::string::npos) std::_Exit(12);
        if (!log.Contains("debug ALSA ")) std::_Exit(13);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "")
      << "10: no capture, 11: a device opened, 12: ALSA printed on stderr, 13: nothing reached the log";
}

TEST(AlsaMessages, OneLineWithWhereAndWhy) {
  EXPECT_EQ(AlsaLogLine("pcm.c", 2666, "snd_pcm_open_noupdate", 0, "Unknown PCM default"),
            "ALSA pcm.c:2666 (snd_pcm_open_noupdate) Unknown PCM default");
  // A negative error number adds the system's text for it, here that of ENOENT, while the 0 above
  // adds nothing.
  EXPECT_EQ(AlsaLogLine("conf.c", 5180, "_snd_config_evaluate", -ENOENT, "function returned error"),
            "ALSA conf.c:5180 (_snd_config_evaluate) function returned error: No such file or directory");
  // Null file and function names become question marks, and an empty message leaves the space
  // after the bracket.
  EXPECT_EQ(AlsaLogLine(nullptr, 0, nullptr, 0, ""), "ALSA ?:0 (?) ");
}

}  // namespace
