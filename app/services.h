// Services: what a run of the game stands on, opened in one place and in a fixed order: the
// data and assets folders, the platform (a window or headless), the preferences store, the
// game's content, texts and sounds, the clocks, the device (its network, facts, region), the
// backend SDK's shared environment and the outside SDKs' stand-ins.
//
// Declare them before the scene: they then outlive every component that uses them. The
// stand-ins live on the scene, so MakeStandIns makes them once it exists; they still belong
// here and die after it.
//
// A run that cannot start (no display, a data folder that cannot be made, damaged content, a
// --clock or --tz that cannot be taken) throws a StartFailure with its exit code.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/game_content.h"
#include "app/options.h"
#include "app/scene_outline.h"
#include "app/stand_ins.h"
#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/core/paths.h"
#include "engine/core/sqlite_preferences.h"
#include "engine/device/device_info.h"
#include "engine/device/reachability.h"
#include "engine/render/platform.h"
#include "engine/scene/scene.h"
#include "localization/localization_data.h"
#include "sound/sound_table.h"

namespace Lumivar {

class StartFailure : public std::runtime_error {
 public:
  StartFailure(int exitCode, const std::string& message) : std::runtime_error(message), exitCode(exitCode) {}
  const int exitCode;
};

class Services {
 public:
  Services(const Options& options, const char* argv0);
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The stand-ins, made once for the scene the game is built into.
  StandIns& MakeStandIns(Engine::Scene& scene);
  // A window's sound device opens in the frame after the first; headless runs have none.
  void OpenAudioAfterFirstFrame(Engine::Scene& scene);
  // What the scene is built from; the texts and sounds move into it, so this is asked once.
  SceneServices ForScene();
  // The loop's time: simulated runs in fixed steps that move the simulated wall clock.
  Engine::FrameLoopOptions LoopOptions();

  const Engine::IWallClock& WallClock() const;

  const Options& options;
  Engine::AppPaths paths;
  std::unique_ptr<Engine::IPlatform> platform;
  std::unique_ptr<Engine::SqlitePreferences> preferences;
  GameContent content;
  Engine::SystemWallClock systemClock;
  // The wall clock of scripts and the headless autoplay: it moves with simulated time.
  Engine::ManualWallClock simulatedClock;
  Engine::SystemMonotonicClock monotonicClock;
  // Static: the backend's worker threads may still ask them while the process ends.
  Engine::ManualReachability& reachability;
  std::shared_ptr<Engine::DesktopDeviceInfo> deviceInfo;
  LocalizationAssets localization;
  SoundTables sounds;
  std::string culture;
  std::optional<QuorManagerSetup> backend;
  std::optional<StandIns> standIns;

 private:
  void OpenPlatformAndStore(const char* argv0);
  void LoadContent();
  void SetSimulatedClock();
  void LoadTextsAndSounds();
  void InstallBackend();
};

}  // namespace Lumivar
