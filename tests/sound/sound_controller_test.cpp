/*
 * Drives the sound controller against a device that records starts, stops and volume changes, and
 * judges most behaviour from those records. The fixture installs the device, puts a controller
 * with made-up tables on a scene node and steps the frames by hand, so clip ends and fades run on
 * simulated time. The tests mostly call static functions that reach one shared controller, so the
 * fixture resets it before and after each test, and Create() has to run before anything can play.
 * Sound starts switched off, so a test that expects a sound turns it on first, or stores the
 * switch before Create().
 */
#include "sound/sound_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/audio/audio_device.h"
#include "engine/core/preferences.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/config/constants.h"
#include "sound/sound.h"
#include "tests/support/log_capture.h"
#include "tests/support/seeded_random.h"

namespace Lumivar {
namespace {

using Engine::AudioRecord;

// The default of half a second sets the timing of the one-shot test below. The name is what the
// device's records are compared with.
Engine::AudioClipPtr Clip(const std::string& name, float seconds = 0.5f) {
  return std::make_shared<Engine::AudioClip>(name, seconds);
}

class SoundControllerTest : public ::testing::Test {
 protected:
  // The device is handed over to Engine::Audio, and the raw pointer is kept only to read its
  // records. It serves until the destructor installs another device.
  SoundControllerTest() {
    auto owned = std::make_unique<Engine::NullAudioDevice>();
    device = owned.get();
    Engine::Audio::SetDevice(std::move(owned));
    SoundController::ResetShared();
  }
  // This body runs before the members are destroyed, so by the time scene takes the controller
  // down, Engine::Audio already has a fresh device and the shared controller has been reset.
  ~SoundControllerTest() override {
    SoundController::ResetShared();
    Engine::Audio::SetDevice(std::make_unique<Engine::NullAudioDevice>());
  }

  // Each clip is named after its sound key, so a record tells which entry was played. The volumes
  // differ, 0.7 for sounds and 0.8 for pours, so a mix-up between the tables would show.
  SoundController& Create() {
    std::vector<SoundData> sounds;
    for (const char* name : Sound::ALL) sounds.push_back({name, Clip(name), 0.7f});
    std::vector<PourSoundData> pours;
    for (int units = 1; units <= 4; ++units) {
      const std::string n = std::to_string(units);
      // Row 2 covers 1.5 to 2.5, and row 4 ends at 4.5, where the large row takes over. The ranges
      // therefore leave no gap between 0.5 and 1000.
      pours.push_back({{units - 0.5f, units + 0.5f}, Clip("pour_" + n + "_a"), Clip("pour_" + n + "_b"), 0.8f});
    }
    pours.push_back({{4.5f, 1000}, Clip("pour_large_a"), Clip("pour_large_b"), 0.8f});
    return scene.CreateNode("Sound").AddComponent<SoundController>(prefs, std::move(sounds), std::move(pours));
  }

  // Runs frames of 1/60 s covering `seconds`.
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 0.4 s is 24 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      time.frameCount++;
      time.deltaTime = time.unscaledDeltaTime = 1.0f / 60;
      time.time += time.deltaTime;
      time.unscaledTime += time.unscaledDeltaTime;
      scene.RunFrame(time);
    }
  }

  // Returns copies in the order they were recorded, so a result stays valid after ClearRecords().
  std::vector<AudioRecord> RecordsOf(AudioRecord::Kind kind) const {
    std::vector<AudioRecord> found;
    for (const auto& r : device->Records())
      if (r.kind == kind) found.push_back(r);
    return found;
  }

  Engine::NullAudioDevice* device = nullptr;
  Engine::MemoryPreferences prefs;
  Engine::Scene scene;
  Engine::FrameTime time;
};

// With nothing stored the switch reads as off. Play() then returns null and starts nothing at all,
// rather than starting a muted sound.
TEST_F(SoundControllerTest, FreshInstallationIsSilentForEveryName) {
  Create();
  EXPECT_FALSE(SoundController::IsSoundOn());
  for (const char* name : Sound::ALL) EXPECT_EQ(SoundController::Play(name), nullptr) << name;
  EXPECT_EQ(SoundController::PlayPour(2), nullptr);
  EXPECT_TRUE(device->Records().empty());
}

TEST_F(SoundControllerTest, StoredSwitchIsReadAtCreation) {
  // Stored before Create(), because the controller reads the switch when it is created.
  prefs.SetInt(Constants::SOUND_PLAYER_PREFS_KEY, 1);
  Create();
  EXPECT_TRUE(SoundController::IsSoundOn());
  ASSERT_NE(SoundController::Play(Sound::SYSTEM_BUTTON), nullptr);
}

TEST_F(SoundControllerTest, SwitchIsStoredFlushedAndMutesTheTargetSource) {
  auto& controller = Create();
  auto& target = scene.CreateNode("Music").AddComponent<Engine::AudioSource>();
  controller.SetTargetSource(target);
  // The switch is still off here, so attaching a source mutes it at once, without waiting for a
  // change.
  EXPECT_TRUE(target.Mute());
  std::vector<bool> raised;
  auto subscription = SoundController::OnSoundEnabledChanged.Attach([&](bool on) { raised.push_back(on); });

  // Saves are counted from here, so any made during setup do not matter. Each change of the switch
  // must flush exactly once.
  const int savesBefore = prefs.SaveCount();
  SoundController::SetIsSoundOn(true);
  EXPECT_EQ(prefs.GetInt(Constants::SOUND_PLAYER_PREFS_KEY), 1);
  EXPECT_FALSE(target.Mute());
  EXPECT_EQ(prefs.SaveCount(), savesBefore + 1);

  SoundController::SetIsSoundOn(false);
  EXPECT_EQ(prefs.GetInt(Constants::SOUND_PLAYER_PREFS_KEY), 0);
  EXPECT_TRUE(target.Mute());
  EXPECT_EQ(prefs.SaveCount(), savesBefore + 2);
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

TEST_F(SoundControllerTest, TurningSoundOffLeavesPlayingSoundsAlone) {
  Create();
  SoundController::SetIsSoundOn(true);
  // A loop is needed here: a one-shot would end by itself within the second run below, after 0.5 s
  // of clip and 0.25 s of fade, and leave a Stopped record.
  auto loop = SoundController::Play(Sound::KITTY_SLEEP_COMPLETE, true);
  ASSERT_NE(loop, nullptr);
  SoundController::SetIsSoundOn(false);
  Run(1);
  EXPECT_TRUE(RecordsOf(AudioRecord::Kind::Stopped).empty());
  EXPECT_FALSE(loop->IsStopped());
  EXPECT_EQ(SoundController::Play(Sound::SYSTEM_BUTTON), nullptr);
}

TEST_F(SoundControllerTest, UnknownNameLogsAndPlaysNothing) {
  Create();
  // With the switch on, the null below can only come from the failed lookup, which unlike the
  // switched-off case is logged.
  SoundController::SetIsSoundOn(true);
  TestSupport::LogCapture log;
  EXPECT_EQ(SoundController::Play("DOOR_BELL"), nullptr);
  EXPECT_TRUE(log.Contains("Sound with key: DOOR_BELL not found"));
  EXPECT_TRUE(device->Records().empty());
}

TEST_F(SoundControllerTest, EveryNamePlaysItsClipOnceAtItsVolume) {
  Create();
  SoundController::SetIsSoundOn(true);
  for (const char* name : Sound::ALL) {
    // Cleared for each name, as otherwise the Started records of earlier names would add up and
    // break the count of one.
    device->ClearRecords();
    auto handler = SoundController::Play(name);
    ASSERT_NE(handler, nullptr) << name;
    auto started = RecordsOf(AudioRecord::Kind::Started);
    ASSERT_EQ(started.size(), 1u) << name;
    EXPECT_EQ(started[0].clip, name);
    EXPECT_FLOAT_EQ(started[0].volume, 0.7f);
    EXPECT_FALSE(started[0].loop);
  }
}

TEST_F(SoundControllerTest, OneShotStopsItselfAfterItsClipAndFreesItsSource) {
  Create();
  SoundController::SetIsSoundOn(true);
  // The returned pointer is gone at the end of this statement, so the sound must be kept alive
  // elsewhere until it has finished. The weak pointer watches for its release without prolonging
  // it.
  std::weak_ptr<SoundHandler> weak = SoundController::Play(Sound::BOTTLE_COMPLETE);  // the caller drops it
  Run(0.4f);
  EXPECT_FALSE(weak.expired());
  EXPECT_TRUE(RecordsOf(AudioRecord::Kind::Stopped).empty());
  Run(0.5f);  // 0.5 s clip plus the 0.25 s fade
  EXPECT_EQ(RecordsOf(AudioRecord::Kind::Stopped).size(), 1u);
  // A few more frames let the finished handler be released. Its source component goes with it,
  // while the host node stays for later sounds.
  Run(0.1f);
  EXPECT_TRUE(weak.expired());
  auto* host = scene.Find(SoundHandler::HOST_NAME);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetComponent<Engine::AudioSource>(), nullptr);
}

TEST_F(SoundControllerTest, LoopPlaysUntilStoppedThenFadesOverAQuarterSecond) {
  Create();
  SoundController::SetIsSoundOn(true);
  auto loop = SoundController::Play(Sound::KITTY_SLEEP_COMPLETE, true);
  ASSERT_NE(loop, nullptr);
  auto started = RecordsOf(AudioRecord::Kind::Started);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].loop);
  // Three seconds are six lengths of the clip, so a loop that ended like a one-shot would show up
  // as Stopped.
  Run(3);
  EXPECT_TRUE(RecordsOf(AudioRecord::Kind::Stopped).empty());

  device->ClearRecords();
  loop->Stop();
  loop->Stop();  // a second stop does not restart the fade
  EXPECT_TRUE(loop->IsStopped());
  // 0.2 s is still inside the 0.25 s fade, so the volume is falling but the source has not
  // stopped. The 0.1 s run further down crosses the end.
  Run(0.2f);
  EXPECT_TRUE(RecordsOf(AudioRecord::Kind::Stopped).empty());
  auto volumes = RecordsOf(AudioRecord::Kind::Volume);
  ASSERT_FALSE(volumes.empty());
  // Read from back to front the volumes must be in ascending order, which means that in time they
  // never rise.
  EXPECT_TRUE(std::is_sorted(volumes.rbegin(), volumes.rend(),
                             [](const AudioRecord& a, const AudioRecord& b) { return a.volume < b.volume; }));
  Run(0.1f);
  EXPECT_EQ(RecordsOf(AudioRecord::Kind::Stopped).size(), 1u);
  EXPECT_FLOAT_EQ(RecordsOf(AudioRecord::Kind::Volume).back().volume, 0.0f);
}

TEST_F(SoundControllerTest, StopAfterTheSceneLostTheHostDoesNothing) {
  Create();
  SoundController::SetIsSoundOn(true);
  auto loop = SoundController::Play(Sound::KITTY_SLEEP_COMPLETE, true);
  // The handler outlives its source here. After the next frames audioSource() is null, and Stop()
  // has to mark the handler stopped without a source to fade.
  scene.Find(SoundHandler::HOST_NAME)->Destroy();
  Run(0.1f);
  EXPECT_EQ(loop->audioSource(), nullptr);
  loop->Stop();
  EXPECT_TRUE(loop->IsStopped());
}

TEST_F(SoundControllerTest, HandlersShareOneHost) {
  Create();
  SoundController::SetIsSoundOn(true);
  auto a = SoundController::Play(Sound::SYSTEM_BUTTON);
  auto b = SoundController::PlayPour(3);
  ASSERT_TRUE(a && b);
  // Each sound has its own source component, so one can fade without touching another, but all of
  // them sit on a single node.
  EXPECT_NE(a->audioSource(), b->audioSource());
  EXPECT_EQ(a->audioSource()->GetNode(), b->audioSource()->GetNode());
  // The literal pins the name itself, which a comparison with HOST_NAME would not do.
  EXPECT_EQ(a->audioSource()->GetNode()->Name(), "AudioSourceHelper");
}

TEST_F(SoundControllerTest, PourAmountsPickTheirRangeAndEitherTake) {
  TestSupport::SeededRandom seeded;
  Create();
  SoundController::SetIsSoundOn(true);
  const struct {
    float amount;
    std::string stem;
  } cases[] = {{1, "pour_1_"}, {2, "pour_2_"}, {3, "pour_3_"}, {4, "pour_4_"}, {5, "pour_large_"}, {36, "pour_large_"}};
  for (const auto& c : cases) {
    std::set<std::string> takes;
    // If both takes are equally likely, 40 calls that all pick the same one happen about once in
    // 2^39 tries, so the check for two takes below is not a matter of luck.
    for (int i = 0; i < 40; ++i) {
      device->ClearRecords();
      auto handler = SoundController::PlayPour(c.amount);
      ASSERT_NE(handler, nullptr) << c.amount;
      auto started = RecordsOf(AudioRecord::Kind::Started);
      ASSERT_EQ(started.size(), 1u);
      // rfind with position 0 can match only at the start, so this asks whether the clip name
      // begins with the stem. The ending, a or b, is left open.
      EXPECT_EQ(started[0].clip.rfind(c.stem, 0), 0u) << c.amount << " played " << started[0].clip;
      EXPECT_FLOAT_EQ(started[0].volume, 0.8f);
      takes.insert(started[0].clip);
    }
    EXPECT_EQ(takes.size(), 2u) << "both takes of " << c.stem;
  }
}

TEST_F(SoundControllerTest, PourOutsideEveryRangeLogsAndPlaysNothing) {
  Create();
  SoundController::SetIsSoundOn(true);
  TestSupport::LogCapture log;
  // 0 and -1 lie below the first range, which starts at 0.5, and 5000 lies above the last, which
  // ends at 1000. No amount is moved to the nearest range.
  for (float amount : {0.0f, -1.0f, 5000.0f}) {
    EXPECT_EQ(SoundController::PlayPour(amount), nullptr) << amount;
  }
  EXPECT_TRUE(log.Contains("PourSound with segmentsCount: 0 not found"));
  EXPECT_TRUE(device->Records().empty());
}

// Create() is not called, and the fixture has cleared any controller left by an earlier test. The
// static calls must cope with that: the switch can be set, and playing returns null.
TEST_F(SoundControllerTest, NothingPlaysWithoutAController) {
  SoundController::SetIsSoundOn(true);
  EXPECT_EQ(SoundController::Play(Sound::SYSTEM_BUTTON), nullptr);
  EXPECT_EQ(SoundController::PlayPour(1), nullptr);
}

}  // namespace
}  // namespace Lumivar
