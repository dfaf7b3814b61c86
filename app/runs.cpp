#include "app/runs.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <iostream>

#include "app/automation/autoplay.h"
#include "app/automation/input_file.h"
#include "app/automation/script.h"
#include "app/automation/script_runner.h"
#include "engine/render/headless_platform.h"
#include "flow/quor_manager.h"
#include "flow/setup/setup.h"
#include "flow/standart_levels_controller.h"
#include "lumivar/build_settings.h"

namespace Lumivar {
namespace {

// The demo's pace: a player who knows the answer but lets you watch.
constexpr double DEMO_TAP_INTERVAL_SECONDS = 0.45;
// Frames start-up may take before an automated run goes on regardless.
constexpr int STARTUP_FRAMES = 120;

std::atomic<bool> quitRequested{false};

extern "C" void OnTerminationSignal(int) { quitRequested.store(true); }

// An automated run starts from the first configuration (answer or cache) applied, so it always
// starts from the same state: start-up runs over the first frames, then the configuration is
// applied on no simulated time (a hang guard ends the wait) and one frame takes it in.
void StartUp(const Run& run, const std::function<bool()>& step) {
  for (int frame = 0; frame < STARTUP_FRAMES && !run.game.setup->IsInitialized() && step(); ++frame) {
  }
  const QuorManager* quor = run.game.quorManager;
  if (!quor) return;
  Automation::PumpBackendWhile([quor] { return !quor->IsInitializeDone(); }, [&run] { return run.quit.load(); });
  step();
}

bool WriteScreenshot(const Run& run) {
  const auto& file = run.services.options.screenshot;
  if (!file || run.services.platform->Screenshot(*file)) return true;
  std::fprintf(stderr, "lumivar: cannot write the screenshot %s\n", file->c_str());
  return false;
}

}  // namespace

const std::atomic<bool>& QuitOnTerminationSignals() {
  std::signal(SIGINT, OnTerminationSignal);
  std::signal(SIGTERM, OnTerminationSignal);
  return quitRequested;
}

int RunScript(const Run& run) {
  const std::string& name = *run.services.options.script;
  const auto file = Automation::ReadInputFile(name, Automation::MAX_SCRIPT_BYTES, &run.quit);
  if (!file.text) {
    std::fprintf(stderr, "lumivar: cannot read the script %s: %s\n", name.c_str(), file.error.c_str());
    run.loop.Quit();
    return run.quit.load() ? EXIT_SCRIPT_FAILED : EXIT_CONTENT;
  }
  auto& platform = dynamic_cast<Engine::HeadlessPlatform&>(*run.services.platform);
  // Frames are drawn when a screenshot asks for one; nothing else looks at them.
  platform.drawEveryFrame = false;
  Services& services = run.services;
  Automation::ScriptRunner runner({run.loop, run.scene, platform, run.game, services.simulatedClock,
                                   services.reachability, *services.preferences, std::cout, &run.quit});
  try {
    StartUp(run, [&runner] {
      runner.RunFrames(1);
      return !runner.HasQuit();
    });
    runner.Run(Automation::ParseScript(*file.text));
  } catch (const Automation::ScriptError& e) {
    std::fprintf(stderr, "lumivar: %s: %s\n", name.c_str(), e.what());
    run.loop.Quit();
    return EXIT_SCRIPT_FAILED;
  }
  run.loop.Quit();
  return 0;
}

int RunAutoplay(const Run& run) {
  Engine::IPlatform& platform = *run.services.platform;
  auto* headless = dynamic_cast<Engine::HeadlessPlatform*>(&platform);
  if (headless && !run.services.options.screenshot) headless->drawEveryFrame = false;
  // A soak on simulated time starts, as a script does, from the first configuration applied.
  if (headless) StartUp(run, [&run] { return run.loop.Step(); });
  Automation::Autoplayer player(run.loop, platform, run.game,
                                {*run.services.options.autoplay, headless ? 0.0 : DEMO_TAP_INTERVAL_SECONDS});
  while (!player.Done() && !run.quit.load()) {
    player.BeforeFrame();
    if (!run.loop.Step()) break;
  }
  run.loop.Quit();
  WriteScreenshot(run);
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

int RunFrames(const Run& run) {
  const auto& frames = run.services.options.frames;
  std::uint64_t count = 0;
  while (!frames || count < *frames) {
    if (run.quit.load()) run.loop.Quit();
    if (!run.loop.Step()) break;
    ++count;
  }
  run.loop.Quit();  // a run that ends on its own ends as a closed window does: pause, quit, saved
  if (!WriteScreenshot(run)) return EXIT_CONTENT;
  if (!run.services.platform->IsHeadless()) return 0;

  const Services& services = run.services;
  std::printf("Lumivar %s (headless)\n", BuildSettings::VERSION);
  std::printf("data folder: %s\n", services.paths.persistentDataPath.c_str());
  std::printf("assets folder: %s\n", services.paths.assetsPath.c_str());
  std::printf("preferences: %s\n", services.preferences->File().c_str());
  std::printf("levels: %d standard, %d Kitty, %zu tutorial presets\n", services.content.standartLevels->LevelsCount(),
              services.content.kittyLevels->LevelsCount(), services.content.tutorialLevels.size());
  const auto& standart = *run.game.standartLevelsController;
  std::printf("start-up: %s\n", run.game.setup->IsInitialized() ? "finished" : "not finished");
  std::printf("current level: %d (%zu flasks)\n", standart.GlobalLevelId(),
              standart.CurrentLevel() ? standart.CurrentLevel()->Flasks().size() : 0u);
  std::printf("frames run: %llu (%.3f s simulated)\n", static_cast<unsigned long long>(count),
              run.loop.Time().unscaledTime);
  return 0;
}

}  // namespace Lumivar
