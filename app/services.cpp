#include "app/services.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/automation/script.h"
#include "app/platform_choice.h"
#include "backend/core/native_utilities.h"
#include "backend/core/quor_core.h"
#include "backend/core/shim_editor.h"
#include "backend/networking/device_info.h"
#include "backend/networking/quor_networking.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/deferred_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time_zone.h"
#include "engine/device/culture.h"
#include "engine/render/sprite.h"
#include "engine/scene/timer_queue.h"
#include "localization/culture_option.h"
#include "lumivar/build_settings.h"
#include "platform/advertising_id/desktop_advertising_id_provider.h"

namespace Lumivar {
namespace {

std::filesystem::path RunningExecutable(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::absolute(argv0, ec) : self;
}

Engine::ManualReachability& ProcessReachability() {
  static Engine::ManualReachability reachability;
  return reachability;
}

// The native bridge answers with the region: the option's, else the locale's ("de-DE" → DE).
// A locale without a region, or none (C, POSIX), leaves it empty, and the consent rules apply:
// the fallback culture's region is not the player's.
std::string RegionOf(const Options& options) {
  if (options.region) return *options.region;
  const std::string culture = Engine::LocaleCulture(Engine::GetEnvironment).value_or("");
  const auto dash = culture.find('-');
  return dash == std::string::npos ? std::string() : culture.substr(dash + 1);
}

}  // namespace

Services::Services(const Options& options, const char* argv0) : options(options), reachability(ProcessReachability()) {
  OpenPlatformAndStore(argv0);
  LoadContent();
  if (options.seed) {
    Engine::Random::InitState(*options.seed);
    // Fresh generators (the confetti, a shuffled order) repeat with the run too.
    Engine::Random::SetSeedSource([next = static_cast<std::uint64_t>(*options.seed)]() mutable {
      std::uint64_t z = (next++) * 0x9E3779B97F4A7C15ULL;  // splitmix64: well spread seeds
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      return z ^ (z >> 31);
    });
  }
  SetSimulatedClock();
  // Automation (scripts and the headless autoplay soak) never reaches past this machine.
  if (options.offline || (options.Simulated() && !options.server)) {
    reachability.Set(Engine::NetworkReachability::NotReachable);
  }
  LoadTextsAndSounds();
  culture = ChooseCulture(options.language, Engine::GetEnvironment);
  InstallBackend();
}

void Services::OpenPlatformAndStore(const char* argv0) {
  Engine::PathOptions pathOptions;
  pathOptions.applicationId = BuildSettings::APPLICATION_ID;
  if (options.dataDir) pathOptions.dataOverride = std::filesystem::path(*options.dataDir);
  if (options.assetsDir) pathOptions.assetsOverride = std::filesystem::path(*options.assetsDir);
  pathOptions.executable = RunningExecutable(argv0);
  paths = Engine::ResolvePaths(pathOptions);
  // Pictures come from the same assets folder as the rest: the installed one, or --assets-dir.
  Engine::SpriteLibrary::Shared().SetSearchPaths(Engine::SpriteLibrary::DefaultSearchPaths(paths.assetsPath));
  // A window's first frame mostly shows what the last start's did: decoded while the window opens.
  if (!options.Headless()) {
    Engine::SpriteLibrary::Shared().DecodeRememberedAhead(paths.persistentDataPath / "first_frame_pictures.txt");
  }

  PlatformRequest request;
  request.headless = options.Headless();
  request.renderer = options.renderer;
  PlatformChoice choice = ChoosePlatform(request);
  if (!choice.platform) {
    throw StartFailure(EXIT_NO_DISPLAY, choice.error + "\nRun `lumivar --headless` to play without a window.");
  }
  platform = std::move(choice.platform);

  std::error_code ec;
  std::filesystem::create_directories(paths.persistentDataPath, ec);
  if (ec) {
    throw StartFailure(EXIT_CONTENT,
                       "cannot create the data folder " + paths.persistentDataPath.string() + ": " + ec.message());
  }
  preferences = std::make_unique<Engine::SqlitePreferences>(paths.persistentDataPath / "preferences.db");
}

void Services::LoadContent() {
  try {
    content = LoadGameContent(paths.assetsPath);
  } catch (const std::exception& e) {
    throw StartFailure(EXIT_CONTENT, std::string("the game's content is damaged: ") + e.what());
  }
  try {
    if (options.levelsFile) content.standartLevels = LoadLevelsAsset(*options.levelsFile);
    if (options.kittyLevelsFile) content.kittyLevels = LoadLevelsAsset(*options.kittyLevelsFile);
  } catch (const std::exception& e) {
    throw StartFailure(EXIT_CONTENT, std::string("cannot read the levels: ") + e.what());
  }
}

void Services::SetSimulatedClock() {
  const Engine::SystemTime now = systemClock.UtcNow();
  simulatedClock.SetUtcNow(now);
  simulatedClock.SetZone(systemClock.UtcOffsetAt(now));
  if (options.zone) {
    auto rules = Engine::LoadTimeZone(*options.zone);
    if (!rules) {
      throw StartFailure(EXIT_USAGE,
                         "--tz: " + *options.zone + " is not a time zone (an IANA name such as Europe/Berlin)");
    }
    simulatedClock.SetZone(rules->initialOffset, rules->transitions);
  }
  if (options.clockText) {
    std::string error;
    const auto utc = Automation::LocalDateTimeToUtc(*options.clockText, simulatedClock, error);
    if (!utc) throw StartFailure(EXIT_USAGE, "--clock: " + error);
    simulatedClock.SetUtcNow(*utc);
  }
}

void Services::LoadTextsAndSounds() {
  try {
    localization = LoadLocalizationAssets(paths.assetsPath);
  } catch (const std::exception& e) {
    throw StartFailure(EXIT_CONTENT, std::string("the game's texts are damaged: ") + e.what());
  }
  // A window's sound device opens once the first frame is on screen (OpenAudioAfterFirstFrame);
  // what plays before then starts as it opens.
  if (!platform->IsHeadless()) {
    Engine::Audio::SetDevice(
        std::make_unique<Engine::DeferredAudioDevice>([] { return Engine::CreateMixerAudioDevice(); }));
  }
  try {
    sounds = LoadSoundTables(paths.assetsPath, Engine::Audio::Device());
  } catch (const std::exception& e) {
    // The game plays on without sound rather than not at all.
    Engine::Log::Error("The sound table is damaged: {}; playing without sound", e.what());
  }
}

void Services::InstallBackend() {
  Engine::DesktopDeviceOptions deviceOptions;
  deviceOptions.dataFolder = paths.persistentDataPath;
  // Shared with the backend, whose worker threads may still ask it who this device is.
  static auto deviceFacts = std::make_shared<Engine::DesktopDeviceInfo>(deviceOptions);
  deviceInfo = deviceFacts;
  // The backend's storage lives in the data folder, its device facts are the engine's, and
  // it sees the reachability the automation mode and --offline set.
  Tavrin::Core::QuorCoreSetup core;
  core.applicationSupportDirectory = [folder = paths.persistentDataPath / "backend"] { return folder.string(); };
  core.reachability = &reachability;
  core.watchReachability = true;
  Tavrin::Core::QuorCore::SetSharedEnvironment(std::move(core));
  // The advertising-id stand-in answers on the main thread, through the queue the loop drains.
  Tavrin::Networking::DeviceInfoSources::InstallDefaults(
      deviceFacts, std::make_shared<Platform::DesktopAdvertisingIdProvider>(
                       *preferences, Tavrin::Core::QuorCore::Shared().Dispatcher().Queue()->MakePoster()));
  // The desktop's network goes where the reachability stand-in says: offline, nothing is sent.
  Tavrin::Networking::QuorNetworkingSetup networking;
  networking.clientSettings.transport.reachable = [&reachability = reachability] {
    return reachability.Current() != Engine::NetworkReachability::NotReachable;
  };
  Tavrin::Networking::QuorNetworking::InstallShared(std::make_unique<Tavrin::Networking::QuorNetworking>(networking));
  QuorManagerSetup quor;
  quor.dataPath = paths.persistentDataPath;
  quor.assetsPath = paths.assetsPath;
  quor.persistentDataPath = paths.persistentDataPath;
  // Without --server, automation talks to a closed local port.
  quor.server = options.server
                    ? options.server
                    : (options.Simulated() ? std::optional<std::string>("http://127.0.0.1:9/") : std::nullopt);
  quor.reachability = &reachability;
  backend = std::move(quor);
  Tavrin::Native::NativeUtilities::SetInstance(std::make_shared<Tavrin::Native::ShimEditor>(
      paths.persistentDataPath, Tavrin::Native::ShimEditor::DescribeOperatingSystem(), RegionOf(options)));
}

void Services::OpenAudioAfterFirstFrame(Engine::Scene& scene) {
  if (auto* deferred = dynamic_cast<Engine::DeferredAudioDevice*>(&Engine::Audio::Device())) {
    deferred->OpenAfterFirstFrame(Engine::TimerQueue::Of(scene));
  }
}

StandIns& Services::MakeStandIns(Engine::Scene& scene) {
  StandInOptions choice;
  choice.deviceInfo = deviceInfo;
  // Scripts never open a browser or a mail client; they record what would have opened.
  choice.openLinks = !options.script;
  choice.reachability = &reachability;
  choice.dataFolder = paths.persistentDataPath;
  choice.analyticsReadyAfter = options.analyticsReadyAfter;
  choice.fromNotification = options.fromNotification;
  return standIns.emplace(scene, WallClock(), std::move(choice));
}

SceneServices Services::ForScene() {
  SceneServices scene{*preferences, WallClock(), content, *standIns};
  scene.backend = backend;
  scene.localization = std::move(localization);
  scene.culture = culture;
  scene.sounds = std::move(sounds);
  scene.reachability = &reachability;
  return scene;
}

Engine::FrameLoopOptions Services::LoopOptions() {
  Engine::FrameLoopOptions loop;
  loop.fixedStep = platform->IsHeadless();
  if (options.Simulated()) loop.wallClock = &simulatedClock;
  return loop;
}

const Engine::IWallClock& Services::WallClock() const {
  if (options.Simulated()) return simulatedClock;
  return systemClock;
}

}  // namespace Lumivar
