// The sound a window start plays before its device is open: nothing asked for is lost, each clip
// is decoded by the device once, and the device opens in the frame after the first.
#include "engine/audio/deferred_audio_device.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "engine/scene/timer_queue.h"
#include "tests/engine/audio/wav_writer.h"
#include "tests/engine/scene/scene_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Engine;
using Kind = AudioRecord::Kind;
using TestSupport::WriteWav;

// The device that opens: the null device, counting the clips it decodes.
class OpenedDevice final : public IAudioDevice {
 public:
  bool IsNull() const override { return false; }
  AudioClipPtr LoadClip(const std::filesystem::path& file) override {
    ++decoded[file.filename().string()];
    return null.LoadClip(file);
  }
  VoiceId Play(const AudioClipPtr& clip, float volume, bool loop) override { return null.Play(clip, volume, loop); }
  void SetVolume(VoiceId voice, float volume) override { null.SetVolume(voice, volume); }
  void Stop(VoiceId voice) override { null.Stop(voice); }
  bool IsPlaying(VoiceId voice) const override { return null.IsPlaying(voice); }

  NullAudioDevice null;
  std::map<std::string, int> decoded;
};

struct DeferredAudioDeviceTest : ::testing::Test {
  DeferredAudioDevice Deferred() {
    return DeferredAudioDevice([this] {
      auto device = std::make_unique<OpenedDevice>();
      opened = device.get();
      return device;
    });
  }

  TestSupport::TempDir dir;
  std::filesystem::path pourFile = WriteWav(dir.Path() / "pour.wav", 0.5f);
  std::filesystem::path tapFile = WriteWav(dir.Path() / "tap.wav", 0.1f);
  OpenedDevice* opened = nullptr;
};

TEST_F(DeferredAudioDeviceTest, VoicesAskedBeforeTheDeviceStartWhenItOpens) {
  DeferredAudioDevice device = Deferred();
  const AudioClipPtr pour = device.LoadClip(pourFile);
  const AudioClipPtr tap = device.LoadClip(tapFile);
  ASSERT_TRUE(pour && tap);
  EXPECT_NEAR(pour->Length(), 0.5f, 0.01f) << "known before any decoding";
  EXPECT_EQ(device.LoadClip(dir.Path() / "none.wav"), nullptr);

  const VoiceId music = device.Play(pour, 0.8f, true);
  const VoiceId click = device.Play(tap, 1.0f, false);
  const VoiceId cancelled = device.Play(tap, 1.0f, false);
  device.SetVolume(music, 0.3f);
  device.Stop(cancelled);
  EXPECT_TRUE(device.IsPlaying(music) && device.IsPlaying(click)) << "playing as far as the game knows";
  EXPECT_FALSE(device.IsPlaying(cancelled));
  EXPECT_EQ(opened, nullptr);

  ASSERT_TRUE(device.Open());
  ASSERT_NE(opened, nullptr);
  const auto& records = opened->null.Records();
  ASSERT_EQ(records.size(), 2u) << "the stopped one never starts";
  EXPECT_EQ(records[0].clip, "pour");
  EXPECT_FLOAT_EQ(records[0].volume, 0.3f) << "the volume last set";
  EXPECT_TRUE(records[0].loop);
  EXPECT_EQ(records[1].clip, "tap");
  EXPECT_FALSE(records[1].loop);
  EXPECT_TRUE(device.IsPlaying(music));

  // The game's ids go on working: they reach the voices the device started.
  device.SetVolume(music, 0.5f);
  device.Stop(music);
  EXPECT_FALSE(device.IsPlaying(music));
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[2].kind, Kind::Volume);
  EXPECT_EQ(records[3].kind, Kind::Stopped);

  // Each clip is decoded once, however often it plays.
  device.Play(tap, 1.0f, false);
  device.Play(tap, 1.0f, false);
  EXPECT_EQ(opened->decoded, (std::map<std::string, int>{{"pour.wav", 1}, {"tap.wav", 1}}));
  EXPECT_TRUE(device.Open()) << "asking again keeps the device";
}

TEST_F(DeferredAudioDeviceTest, WithoutADeviceItIsSilentAndDropsWhatWaited) {
  DeferredAudioDevice device([] { return std::unique_ptr<IAudioDevice>(); });
  const AudioClipPtr pour = device.LoadClip(pourFile);
  const VoiceId music = device.Play(pour, 1.0f, true);
  EXPECT_FALSE(device.IsNull());
  EXPECT_FALSE(device.Open());
  EXPECT_TRUE(device.IsNull());
  EXPECT_FALSE(device.IsPlaying(music));
  EXPECT_EQ(device.Play(pour, 1.0f, false), 0u);
  device.SetVolume(music, 0.5f);  // harmless
  device.Stop(music);
}

// Through the game's path: a looping source started while the scene is built, the device opened
// by the timer queue only once the first frame is done, the source heard from then on.
TEST_F(DeferredAudioDeviceTest, OpensInTheFrameAfterTheFirstAndTheSourceStartsThen) {
  auto owned = std::make_unique<DeferredAudioDevice>(Deferred());
  DeferredAudioDevice* device = owned.get();
  Audio::SetDevice(std::move(owned));
  {
    Scene scene;
    SceneTest::Frames frames(scene);
    device->OpenAfterFirstFrame(TimerQueue::Of(scene));
    auto& source = scene.CreateNode("Music").AddComponent<AudioSource>();
    source.clip = Audio::Device().LoadClip(pourFile);
    source.loop = true;
    source.Play();
    frames.Run(1);
    EXPECT_FALSE(device->Opened()) << "opened before the first frame was drawn";
    frames.Run(1);
    ASSERT_TRUE(device->Opened());
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->null.PlayingVoices().size(), 1u);
    EXPECT_EQ(opened->null.Records()[0].clip, "pour");
    EXPECT_TRUE(source.IsPlaying());
  }
  Audio::SetDevice(nullptr);
}

}  // namespace
