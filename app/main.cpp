// lumivar: the game's executable. Parses the command line, finds the data and assets folders,
// opens the preferences store, picks the window system and runs the frame loop.
#include <CLI/CLI.hpp>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "app/automation/autoplay.h"
#include "app/automation/input_file.h"
#include "app/automation/script.h"
#include "app/automation/script_runner.h"
#include "app/game_content.h"
#include "app/platform_choice.h"
#include "app/scene_outline.h"
#include "backend/core/async.h"
#include "backend/core/native_utilities.h"
#include "backend/core/quor_core.h"
#include "backend/core/shim_editor.h"
#include "backend/networking/device_info.h"
#include "backend/networking/quor_networking.h"
#include "engine/app/frame_loop.h"
#include "engine/audio/audio_device.h"
#include "engine/core/calendar.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/sqlite_preferences.h"
#include "engine/core/time_zone.h"
#include "engine/device/culture.h"
#include "engine/device/device_info.h"
#include "engine/device/reachability.h"
#include "engine/device/url_opener.h"
#include "engine/render/headless_platform.h"
#include "engine/render/sprite.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/setup/setup.h"
#include "flow/standart_levels_controller.h"
#include "localization/culture_option.h"
#include "lumivar/build_settings.h"
#include "platform/advertising_id/desktop_advertising_id_provider.h"
#include "platform/review/desktop_in_app_review.h"

namespace {

constexpr int EXIT_NO_DISPLAY = 2;
constexpr int EXIT_SCRIPT_FAILED = 3;
constexpr int EXIT_AUTOPLAY_FAILED = 4;
// A command line the game cannot take (an unknown option, a malformed or out-of-range value).
constexpr int EXIT_USAGE = 64;
// The demo's pace: a player who knows the answer but lets you watch.
constexpr double DEMO_TAP_INTERVAL_SECONDS = 0.45;

std::atomic<bool> quitRequested{false};

extern "C" void OnTerminationSignal(int) { quitRequested.store(true); }

// A whole number in [min, max], named in the message; CLI11's own range check prints the
// largest double in full.
CLI::Validator WholeNumberFrom(long long min, long long max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        long long value = 0;
        std::size_t used = 0;
        try {
          value = std::stoll(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (used == 0 || used != text.size() || value < min || value > max) {
          return "'" + text + "' is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        }
        return {};
      },
      "N");
}

std::filesystem::path RunningExecutable(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::absolute(argv0, ec) : self;
}

}  // namespace

// An automated run starts from the first configuration (answer or cache) applied, so it always
// starts from the same state. True when there is a binding to wait for.
static bool WaitForFirstConfiguration(const Lumivar::GameScene& game, const std::atomic<bool>& quit) {
  const Lumivar::QuorManager* quor = game.quorManager;
  if (!quor) return false;
  Lumivar::Automation::PumpBackendWhile([quor] { return !quor->IsInitializeDone(); }, [&quit] { return quit.load(); });
  return true;
}

int main(int argc, char** argv) {
  // Declared first, so it runs last: the backend's workers end before the process's statics do.
  struct StopBackendWorkers {
    ~StopBackendWorkers() { Tavrin::Core::Async::StopPools(); }
  } stopBackendWorkers;
  CLI::App cli{"Lumivar: sort the coloured liquid until every flask holds one colour."};
  cli.set_version_flag("--version", std::string("Lumivar ") + BuildSettings::VERSION);
  bool headless = false;
  std::optional<std::uint64_t> frames;
  std::optional<std::string> dataDir, assetsDir, screenshot, language;
  cli.add_flag("--headless", headless, "Run without a window or sound (draws off-screen)");
  cli.add_option("--frames", frames, "Run this many frames, then quit (start-up and memory measurements)")
      ->check(WholeNumberFrom(0, 1'000'000'000));
  cli.add_option("--data-dir", dataDir, "Folder for saved progress and caches (default: the user's data folder)");
  cli.add_option("--assets-dir", assetsDir, "Folder of the game's levels, texts, art and sounds")
      ->check(CLI::ExistingDirectory);
  std::optional<std::string> script, levelsFile, kittyLevelsFile, clockText, zone;
  std::optional<int> seed, autoplay;
  cli.add_option("--script", script,
                 "Play the game headless from a script (FILE, or - for standard input); see the README");
  cli.add_option("--levels", levelsFile, "Play these standard levels instead of the shipped ones")
      ->check(CLI::ExistingFile);
  cli.add_option("--kitty-levels", kittyLevelsFile, "Play these Kitty levels instead of the shipped ones")
      ->check(CLI::ExistingFile);
  cli.add_option("--seed", seed, "Seed the random generator at start (repeatable runs)")
      ->check(WholeNumberFrom(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  cli.add_option("--clock", clockText, "Start the local wall clock at YYYY-MM-DDTHH:MM:SS (with --script)");
  cli.add_option("--tz", zone, "Time zone of that clock, an IANA name such as Europe/Berlin (with --script)");
  cli.add_option("--language,--lang", language,
                 "Play in this language (a culture such as de or pt-BR; default: the system's)")
      ->check([](const std::string& value) {
        return Lumivar::CultureFromOption(value) ? std::string() : "not a language: " + value;
      });
  cli.add_option("--autoplay", autoplay,
                 "The game plays itself for N levels: at a watchable pace in a window, at full speed with --headless")
      ->check(WholeNumberFrom(1, 1'000'000))
      ->excludes("--script");
  // The device's region decides whether the consent rules apply (default: the locale's region).
  std::optional<std::string> region;
  cli.add_option("--region", region, "The device's region code, such as DE or US (default: the locale's)")
      ->check([](const std::string& value) {
        const bool letters = value.size() == 2 && std::isalpha(static_cast<unsigned char>(value[0])) &&
                             std::isalpha(static_cast<unsigned char>(value[1]));
        return letters ? std::string() : "not a region code: " + value;
      });
  cli.add_option("--screenshot", screenshot, "Save the last frame as PNG when the run ends (with --frames)");
  // The backend: another server (development, tests, the local backend server) and a device
  // that starts offline. Scripts start offline unless they name a server.
  std::optional<std::string> server;
  bool offline = false;
  cli.add_option("--server", server,
                 "Talk to this backend server, an http(s) base address such as http://127.0.0.1:8080/")
      ->check([](const std::string& value) {
        return value.starts_with("http://") || value.starts_with("https://") ? std::string()
                                                                             : "not an http(s) address: " + value;
      });
  cli.add_flag("--offline", offline, "Start with the device's network unreachable");
  double analyticsReadyAfter = 0.5;
  bool fromNotification = false;
  cli.add_option("--analytics-ready-after", analyticsReadyAfter,
                 "Simulated seconds before the analytics service reports ready (default 0.5)")
      ->check(CLI::NonNegativeNumber);
  cli.add_flag("--from-notification", fromNotification, "The game was opened by tapping one of its notifications");
  try {
    cli.parse(argc, argv);
    // A headless run without an end would never write its screenshot.
    if (screenshot && headless && !frames && !script && !autoplay) {
      throw CLI::ValidationError("--screenshot", "a headless run writes it at its end: give --frames N");
    }
    for (const auto& file : {levelsFile, kittyLevelsFile}) {
      if (!file) continue;
      if (auto problem = Lumivar::Automation::CheckInputFile(*file, Lumivar::Automation::MAX_LEVELS_BYTES)) {
        throw CLI::ValidationError("--levels", *file + " " + *problem);
      }
    }
  } catch (const CLI::Success& e) {
    return cli.exit(e);  // --help, --version
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "lumivar: %s\nRun `lumivar --help` for the options.\n", e.what());
    return EXIT_USAGE;
  }
  // From here on a termination signal ends the run as a closed window does (progress saved),
  // whatever it is doing: starting up, reading a script, running one.
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGTERM, OnTerminationSignal);
  if (server && !server->ends_with("/")) *server += "/";

  Engine::PathOptions pathOptions;
  pathOptions.applicationId = BuildSettings::APPLICATION_ID;
  if (dataDir) pathOptions.dataOverride = std::filesystem::path(*dataDir);
  if (assetsDir) pathOptions.assetsOverride = std::filesystem::path(*assetsDir);
  pathOptions.executable = RunningExecutable(argv[0]);
  const Engine::AppPaths paths = Engine::ResolvePaths(pathOptions);
  // Pictures come from the same assets folder as the rest: the installed one, or --assets-dir.
  Engine::SpriteLibrary::Shared().SetSearchPaths(Engine::SpriteLibrary::DefaultSearchPaths(paths.assetsPath));
  // A window's first frame mostly shows what the last start's did: decoded while the window opens.
  if (!headless && !script) {
    Engine::SpriteLibrary::Shared().DecodeRememberedAhead(paths.persistentDataPath / "first_frame_pictures.txt");
  }

  Lumivar::PlatformRequest request;
  request.headless = headless || script.has_value();
  Lumivar::PlatformChoice choice = Lumivar::ChoosePlatform(request);
  if (!choice.platform) {
    std::fprintf(stderr, "lumivar: %s\nRun `lumivar --headless` to play without a window.\n", choice.error.c_str());
    return EXIT_NO_DISPLAY;
  }

  std::error_code ec;
  std::filesystem::create_directories(paths.persistentDataPath, ec);
  if (ec) {
    std::fprintf(stderr, "lumivar: cannot create the data folder %s: %s\n", paths.persistentDataPath.c_str(),
                 ec.message().c_str());
    return 1;
  }
  Engine::SqlitePreferences preferences(paths.persistentDataPath / "preferences.db");

  Lumivar::GameContent content;
  try {
    content = Lumivar::LoadGameContent(paths.assetsPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumivar: the game's content is damaged: %s\n", e.what());
    return 1;
  }

  try {
    if (levelsFile) {
      content.standartLevels = Lumivar::LoadLevelsAsset(*levelsFile);
    }
    if (kittyLevelsFile) {
      content.kittyLevels = Lumivar::LoadLevelsAsset(*kittyLevelsFile);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumivar: cannot read the levels: %s\n", e.what());
    return 1;
  }
  if (seed) Engine::Random::InitState(*seed);

  // Scripts run on a clock of their own that moves with simulated time.
  Engine::SystemWallClock systemClock;
  Engine::ManualWallClock scriptClock(systemClock.UtcNow(), systemClock.UtcOffsetAt(systemClock.UtcNow()));
  if (zone) {
    auto rules = Engine::LoadTimeZone(*zone);
    if (!rules) {
      std::fprintf(stderr, "lumivar: --tz: %s is not a time zone (an IANA name such as Europe/Berlin)\n",
                   zone->c_str());
      return EXIT_USAGE;
    }
    scriptClock.SetZone(rules->initialOffset, rules->transitions);
  }
  if (clockText) {
    std::string error;
    const auto utc = Lumivar::Automation::LocalDateTimeToUtc(*clockText, scriptClock, error);
    if (!utc) {
      std::fprintf(stderr, "lumivar: --clock: %s\n", error.c_str());
      return EXIT_USAGE;
    }
    scriptClock.SetUtcNow(*utc);
  }
  // Headless runs live on simulated time, the wall clock included.
  const bool simulated = script || (autoplay && choice.platform->IsHeadless());
  const Engine::IWallClock& wallClock = simulated ? static_cast<const Engine::IWallClock&>(scriptClock) : systemClock;
  // Static: the backend's worker threads may still ask it while the process ends.
  static Engine::ManualReachability reachability;
  // Automation (scripts and the headless autoplay soak) never reaches past this machine.
  const bool automated = script || (autoplay && headless);
  if (offline || (automated && !server)) reachability.Set(Engine::NetworkReachability::NotReachable);

  Lumivar::LocalizationAssets localization;
  try {
    localization = Lumivar::LoadLocalizationAssets(paths.assetsPath);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lumivar: the game's texts are damaged: %s\n", e.what());
    return 1;
  }
  if (!choice.platform->IsHeadless()) {
    if (auto device = Engine::CreateMixerAudioDevice()) Engine::Audio::SetDevice(std::move(device));
  }
  Lumivar::SoundTables sounds;
  try {
    sounds = Lumivar::LoadSoundTables(paths.assetsPath, Engine::Audio::Device());
  } catch (const std::exception& e) {
    // The game plays on without sound rather than not at all.
    Engine::Log::Error("The sound table is damaged: {}; playing without sound", e.what());
  }

  Engine::Scene scene;
  Lumivar::SceneServices services{preferences, wallClock, content};
  services.localization = std::move(localization);
  services.culture = Lumivar::ChooseCulture(language, [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  });
  services.sounds = std::move(sounds);
  Engine::DesktopDeviceOptions deviceOptions;
  deviceOptions.dataFolder = paths.persistentDataPath;
  // Shared with the backend, whose worker threads may still ask it who this device is.
  static auto deviceFacts = std::make_shared<Engine::DesktopDeviceInfo>(deviceOptions);
  Engine::DesktopDeviceInfo& deviceInfo = *deviceFacts;
  services.deviceInfo = &deviceInfo;
  {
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
                         preferences, Tavrin::Core::QuorCore::Shared().Dispatcher().Queue()->MakePoster()));
    // The desktop's network goes where the reachability stand-in says: offline, nothing is sent.
    Tavrin::Networking::QuorNetworkingSetup networking;
    networking.clientSettings.transport.reachable = [] {
      return reachability.Current() != Engine::NetworkReachability::NotReachable;
    };
    Tavrin::Networking::QuorNetworking::InstallShared(std::make_unique<Tavrin::Networking::QuorNetworking>(networking));
    Lumivar::QuorManagerSetup backend;
    backend.dataPath = paths.persistentDataPath;
    backend.assetsPath = paths.assetsPath;
    backend.persistentDataPath = paths.persistentDataPath;
    // Without --server, automation talks to a closed local port.
    backend.server = server ? server : (automated ? std::optional<std::string>("http://127.0.0.1:9/") : std::nullopt);
    backend.reachability = &reachability;
    services.backend = std::move(backend);
  }
  // Scripts never open a browser or a mail client; they record what would have opened.
  Engine::DesktopUrlOpener desktopOpener;
  Engine::RecordingUrlOpener recordingOpener;
  services.urlOpener = script ? static_cast<Engine::IUrlOpener*>(&recordingOpener) : &desktopOpener;
  Lumivar::DesktopInAppReview review(Engine::TimerQueue::Of(scene));
  services.review = &review;
  services.dataFolder = paths.persistentDataPath;
  services.analyticsReadyAfter = analyticsReadyAfter;
  services.fromNotification = fromNotification;
  // The native bridge answers with the region: the option's, else the locale's ("de-DE" → DE).
  if (!region) {
    const std::string culture = Engine::SystemCulture([](const char* name) -> std::optional<std::string> {
      const char* value = std::getenv(name);
      return value ? std::optional<std::string>(value) : std::nullopt;
    });
    const auto dash = culture.find('-');
    region = dash == std::string::npos ? std::string() : culture.substr(dash + 1);
  }
  Tavrin::Native::NativeUtilities::SetInstance(std::make_shared<Tavrin::Native::ShimEditor>(
      paths.persistentDataPath, Tavrin::Native::ShimEditor::DescribeOperatingSystem(), *region));
  services.reachability = &reachability;
  const Lumivar::GameScene game = Lumivar::BuildGameScene(scene, services);
  Engine::SystemMonotonicClock clock;
  Engine::FrameLoop loop(scene, *choice.platform, clock, &preferences);
  loop.DrainEachFrame(Tavrin::Core::QuorCore::Shared().Dispatcher().Queue());
  Engine::IPlatform& platform = *choice.platform;
  const Common::Subscription inputSubscription = Lumivar::ConnectInput(loop, scene, platform);

  if (script) {
    const auto file =
        Lumivar::Automation::ReadInputFile(*script, Lumivar::Automation::MAX_SCRIPT_BYTES, &quitRequested);
    if (!file.text) {
      std::fprintf(stderr, "lumivar: cannot read the script %s: %s\n", script->c_str(), file.error.c_str());
      loop.Quit();
      return quitRequested.load() ? EXIT_SCRIPT_FAILED : 1;
    }
    const std::string* text = &*file.text;
    auto* headlessPlatform = dynamic_cast<Engine::HeadlessPlatform*>(&platform);
    // Frames are drawn when a screenshot asks for one; nothing else looks at them.
    headlessPlatform->drawEveryFrame = false;
    Lumivar::Automation::ScriptRunner runner(
        {loop, scene, *headlessPlatform, game, scriptClock, reachability, preferences, std::cout, &quitRequested});
    try {
      // Start-up runs over the first frames, before the script's first command.
      for (int frame = 0; frame < 120 && !game.setup->IsInitialized(); ++frame) runner.RunFrames(1);
      // The first configuration is applied before the first command, on no simulated time, so a
      // script always starts from the same state (a hang guard ends the wait).
      if (WaitForFirstConfiguration(game, quitRequested)) runner.RunFrames(1);
      runner.Run(Lumivar::Automation::ParseScript(*text));
    } catch (const Lumivar::Automation::ScriptError& e) {
      std::fprintf(stderr, "lumivar: %s: %s\n", script->c_str(), e.what());
      loop.Quit();
      return EXIT_SCRIPT_FAILED;
    }
    loop.Quit();
    return 0;
  }

  if (autoplay) {
    auto* headlessPlatform = dynamic_cast<Engine::HeadlessPlatform*>(&platform);
    if (headlessPlatform && !screenshot) headlessPlatform->drawEveryFrame = false;
    const auto step = [&] {
      if (!loop.Step()) return false;
      if (simulated) {
        scriptClock.Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(loop.Time().unscaledDeltaTime)));
      }
      return true;
    };
    // A soak on simulated time starts, as a script does, from the first configuration applied.
    if (headlessPlatform) {
      for (int frame = 0; frame < 120 && !game.setup->IsInitialized() && step(); ++frame) {
      }
      if (WaitForFirstConfiguration(game, quitRequested)) step();
    }
    Lumivar::Automation::Autoplayer player(loop, platform, game,
                                           {*autoplay, headlessPlatform ? 0.0 : DEMO_TAP_INTERVAL_SECONDS});
    while (!player.Done() && !quitRequested.load()) {
      player.BeforeFrame();
      if (!step()) break;
    }
    loop.Quit();
    if (screenshot && !platform.Screenshot(*screenshot)) {
      std::fprintf(stderr, "lumivar: cannot write the screenshot %s\n", screenshot->c_str());
    }
    const auto report = player.Report();
    std::printf("autoplay: levels won %d, moves %d, frames %llu (%.1f s of play), peak memory %.1f MiB\n",
                report.levelsWon, report.moves, static_cast<unsigned long long>(report.frames), report.simulatedSeconds,
                report.peakMemoryKb / 1024.0);
    std::printf("autoplay: standard level now %d\n", report.standartLevel);
    if (player.Failed()) {
      std::fflush(stdout);
      std::fprintf(stderr, "lumivar: autoplay stopped: %s\n", player.FailureText().c_str());
      return EXIT_AUTOPLAY_FAILED;
    }
    return 0;
  }

  std::uint64_t run = 0;
  while (!frames || run < *frames) {
    if (quitRequested.load()) loop.Quit();
    if (!loop.Step()) break;
    ++run;
  }
  loop.Quit();  // a run that ends on its own ends as a closed window does: pause, quit, saved
  if (screenshot && !platform.Screenshot(*screenshot)) {
    std::fprintf(stderr, "lumivar: cannot write the screenshot %s\n", screenshot->c_str());
    return 1;
  }

  if (platform.IsHeadless()) {
    std::printf("Lumivar %s (headless)\n", BuildSettings::VERSION);
    std::printf("data folder: %s\n", paths.persistentDataPath.c_str());
    std::printf("assets folder: %s\n", paths.assetsPath.c_str());
    std::printf("preferences: %s\n", preferences.File().c_str());
    std::printf("levels: %d standard, %d Kitty, %zu tutorial presets\n", content.standartLevels->LevelsCount(),
                content.kittyLevels->LevelsCount(), content.tutorialLevels.size());
    const auto& standart = *game.standartLevelsController;
    std::printf("start-up: %s\n", game.setup->IsInitialized() ? "finished" : "not finished");
    std::printf("current level: %d (%zu flasks)\n", standart.GlobalLevelId(),
                standart.CurrentLevel() ? standart.CurrentLevel()->Flasks().size() : 0u);
    std::printf("frames run: %llu (%.3f s simulated)\n", static_cast<unsigned long long>(run),
                loop.Time().unscaledTime);
  }
  return 0;
}
