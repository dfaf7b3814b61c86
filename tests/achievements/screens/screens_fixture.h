// A scene with what the achievement views rely on: English texts from the shipped table, the
// resources with every sprite and badge, a sound controller on the recording audio device, and
// an achievement manager over a memory store. Frames and taps come from the presentation
// fixture (the real pointer path).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "achievements/achievement_manager.h"
#include "achievements/screens/achievement_sprites.h"
#include "engine/audio/audio_device.h"
#include "engine/core/preferences.h"
#include "localization/localization_data.h"
#include "localization/localization_manager.h"
#include "presentation/ui_resources.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"
#include "tests/achievements/achievements_test_support.h"
#include "tests/presentation/scene_fixture.h"

namespace ScreensTest {

class ScreensFixture : public PresentationTest::SceneFixture {
 protected:
  explicit ScreensFixture(int globalLevelId = 1) : levels(globalLevelId) {
    auto owned = std::make_unique<Engine::NullAudioDevice>();
    audio = owned.get();
    Engine::Audio::SetDevice(std::move(owned));
    Lumivar::SoundController::ResetShared();
    Engine::Node& systems = scene.CreateNode("Systems");
    systems.AddComponent<Lumivar::LocalizationManager>(Lumivar::LoadLocalizationAssets(LUMIVAR_ASSETS_DIR), "en")
        .Initialize();
    std::vector<Lumivar::SoundData> sounds;
    for (const char* name : Lumivar::Sound::ALL)
      sounds.push_back({name, std::make_shared<Engine::AudioClip>(name, 0.2f), 1.0f});
    systems.AddComponent<Lumivar::SoundController>(prefs, std::move(sounds), std::vector<Lumivar::PourSoundData>{});
    manager = &systems.AddComponent<Lumivar::AchievementManager>(prefs);
    manager->Initialize(levels);
    resources = &systems.AddComponent<Lumivar::UIResources>();
    resources->LoadSpriteResources();
    Lumivar::LoadAchievementSprites(*resources, manager->AllAchievements());
  }
  ~ScreensFixture() override {
    Lumivar::SoundController::ResetShared();
    Lumivar::LocalizationManager::ResetShared();
    Engine::Audio::SetDevice(std::make_unique<Engine::NullAudioDevice>());
  }

  Lumivar::AchievementPtr Named(const std::string& name) const {
    for (const auto& a : manager->AllAchievements())
      if (a->Name() == name) return a;
    return nullptr;
  }
  int Clicks() const {
    int clicks = 0;
    for (const auto& r : audio->Records())
      if (r.kind == Engine::AudioRecord::Kind::Started && r.clip == Lumivar::Sound::SYSTEM_BUTTON) ++clicks;
    return clicks;
  }

  Engine::MemoryPreferences prefs;
  AchievementsTest::FakeLevelsController levels;
  Engine::NullAudioDevice* audio = nullptr;
  Lumivar::AchievementManager* manager = nullptr;
  Lumivar::UIResources* resources = nullptr;
};

}  // namespace ScreensTest
