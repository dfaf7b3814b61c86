// The whole game as the executable builds it — the shipped content, the real scene, start-up
// run — on the headless platform with simulated time, an in-memory store and a manual wall
// clock; driven by automation commands, as a player's taps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/automation/script.h"
#include "app/automation/script_runner.h"
#include "app/game_content.h"
#include "app/scene_outline.h"
#include "app/stand_ins.h"
#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/device/reachability.h"
#include "engine/render/headless_platform.h"
#include "flow/config/config.h"
#include "flow/config_binding.h"
#include "flow/setup/setup.h"
#include "flow/ui_controller.h"
#include "localization/localization_data.h"
#include "localization/localization_manager.h"
#include "monetisation/analytics/analytics_sdk_manager.h"
#include "sound/sound_controller.h"

namespace Lumivar::TestGame {

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() = default;
  // A window of another shape: the canvas letterboxed in it.
  GameFixture(int width, int height) : platform(Engine::CreateHeadlessPlatform(width, height)) {}

  // Every test starts from a fresh process as far as the game can tell: the process-wide state
  // an earlier test's scene left (configuration values, the shared localization and sound,
  // analytics events cached before that scene's service was ready) is reset first.
  void SetUp() override {
    Config::ResetToDefaults();
    LocalizationManager::ResetShared();
    SoundController::ResetShared();
    AnalyticsSdkManager::ResetShared();
  }
  void TearDown() override { Config::ResetToDefaults(); }

  // Builds the scene from `content` (the shipped levels when the test set none); no frame runs.
  void Build(IConfigBinding* binding = nullptr) {
    if (!content.standartLevels) content = LoadGameContent(LUMIVAR_ASSETS_DIR);
    SceneServices services{preferences, clock, content, standIns.emplace(scene, clock, TestStandIns()), binding};
    services.localization = LoadLocalizationAssets(LUMIVAR_ASSETS_DIR);
    services.culture = culture;
    services.reachability = &reachability;
    services.regionCode = regionCode;
    services.savedProgressLost = savedProgressLost;
    game = BuildGameScene(scene, services);
    input = ConnectInput(loop, scene, *platform);
    runner = std::make_unique<Automation::ScriptRunner>(
        Automation::Session{loop, scene, *platform, game, clock, reachability, preferences, out});
  }
  // Builds the scene and runs start-up; frames are drawn only for screenshots.
  void Start() {
    platform->drawEveryFrame = false;
    Build();
    for (int frame = 0; frame < 120 && !game.setup->IsInitialized(); ++frame) runner->RunFrames(1);
    ASSERT_TRUE(game.setup->IsInitialized());
  }
  // Runs automation commands, one per line.
  void Play(const std::string& script) { runner->Run(Automation::ParseScript(script)); }
  UIViews Screen() const { return game.uiController->CurrentState()->State(); }
  // The default stand-ins, on the fixture's network.
  StandInOptions TestStandIns() { return {.reachability = &reachability}; }

  // The device culture the scene is built for ("de", "pt-BR"; empty: English).
  std::string culture;
  Engine::MemoryPreferences preferences;
  Engine::ManualWallClock clock;
  Engine::ManualReachability reachability;
  // The device's region for the consent rules (none: the native bridge's).
  std::optional<std::string> regionCode;
  // The store was found damaged with progress lost (the player is told).
  bool savedProgressLost = false;
  GameContent content;
  // Before the scene: its components use them.
  std::optional<StandIns> standIns;
  Engine::Scene scene;
  std::unique_ptr<Engine::HeadlessPlatform> platform = Engine::CreateHeadlessPlatform(270, 480);
  Engine::ManualMonotonicClock monotonic;
  // Simulated time moves the wall clock, as in a script.
  Engine::FrameLoop loop{scene, *platform, monotonic, &preferences, {.wallClock = &clock}};
  GameScene game;
  std::ostringstream out;
  std::unique_ptr<Automation::ScriptRunner> runner;
  Common::Subscription input;
};

}  // namespace Lumivar::TestGame
