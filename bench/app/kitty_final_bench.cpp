// One frame of the Kitty quest's final pop-up while its story runs (pours, kitties, particles,
// halo), against one frame of the idle game screen under it as the baseline, both update only
// and update plus the software render, on the whole scene as the game builds it at the phone
// canvas's 1080x1920. When the story ends it is opened again off the clock, so every measured
// frame is a frame of the story.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/game_content.h"
#include "app/scene_outline.h"
#include "app/stand_ins.h"
#include "engine/app/frame_loop.h"
#include "engine/core/clock.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/render/headless_platform.h"
#include "flow/config/kitty_config.h"
#include "flow/setup/setup.h"
#include "flow/ui_controller.h"
#include "kitty/kitty_levels_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "kitty/screens/ui_kitty_quest_view.h"
#include "localization/localization_data.h"

namespace Lumivar {
namespace {

constexpr int STARTUP_FRAME_LIMIT = 120;
constexpr int SETTLE_FRAMES = 60;

Engine::SystemTime BenchNow() {
  using namespace std::chrono;
  return sys_days{year{2026} / March / 10} + hours{10};
}

class KittyScene {
 public:
  explicit KittyScene(bool render) {
    platform_.drawEveryFrame = render;
    Engine::Random::InitState(1);
    content_ = LoadGameContent(LUMIVAR_ASSETS_DIR);
    SceneServices services{preferences_, clock_, content_, standIns_.emplace(scene_, clock_)};
    services.localization = LoadLocalizationAssets(LUMIVAR_ASSETS_DIR);
    game_ = BuildGameScene(scene_, services);
  }

  // Start-up, the quest unlocked and its day completed; an error text otherwise.
  std::string Start() {
    for (int frame = 0; frame < STARTUP_FRAME_LIMIT && !game_.setup->IsInitialized(); ++frame) loop_.Step();
    if (!game_.setup->IsInitialized()) return "start-up did not finish";
    KittyQuestController& kitty = *game_.kittyQuestController;
    kitty.SetEnabled(true);
    loop_.RunFrames(2);
    kitty.SetFirstStartPopUpShowed();
    for (int i = 0; i < KittyConfig::LEVELS_COUNT_TO_WIN; ++i) {
      game_.kittyLevelsController->CompleteCurrentLevel();
      game_.kittyLevelsController->LoadNextLevel();
    }
    if (!kitty.IsTodayCompleted()) return "the Kitty day did not complete";
    loop_.RunFrames(SETTLE_FRAMES);
    return {};
  }

  // The final pop-up from its start (the Kitty screen entered from the game screen).
  std::string OpenFinal() {
    game_.uiController->ChangeState(UIViews::Game);
    game_.uiController->ChangeState(UIViews::KittyQuest);
    loop_.Step();
    return FinalShown() ? std::string() : "the Kitty screen did not show the final pop-up";
  }
  bool FinalShown() const {
    const UIKittyPopUp* shown = game_.kittyQuestView->CurrentPopUp();
    return shown && std::string(shown->PopUpName()) == "final";
  }
  // Frames the story runs from its start.
  int StoryFrames() {
    int frames = 0;
    while (loop_.Step() && FinalShown()) ++frames;
    return frames;
  }
  void Frame() { loop_.Step(); }

 private:
  Engine::MemoryPreferences preferences_;
  Engine::ManualWallClock clock_{BenchNow()};
  GameContent content_;
  std::optional<StandIns> standIns_;  // before the scene: its components use them
  Engine::Scene scene_;
  Engine::HeadlessPlatform platform_{1080, 1920};
  Engine::ManualMonotonicClock monotonic_;
  Engine::FrameLoop loop_{scene_, platform_, monotonic_, &preferences_};
  GameScene game_;
};

void RunFinalPopUpFrames(benchmark::State& state, bool render) {
  KittyScene kitty(render);
  std::string error = kitty.Start();
  if (error.empty()) error = kitty.OpenFinal();
  // The story's length is the same every time: simulated time moves in fixed steps.
  const int story = error.empty() ? kitty.StoryFrames() : 0;
  if (error.empty() && story < 1) error = "the story ended before a frame could be measured";
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  int left = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      error = kitty.OpenFinal();
      left = story - 1;
      state.ResumeTiming();
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        break;
      }
    }
    kitty.Frame();
    --left;
  }
  state.counters["story_frames"] = story;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline: the same scene, the game screen idle with the sleeping kitty on its button.
void RunIdleFrames(benchmark::State& state, bool render) {
  KittyScene kitty(render);
  const std::string error = kitty.Start();
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) kitty.Frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_KittyIdleGameScreen_Update(benchmark::State& state) { RunIdleFrames(state, false); }
void BM_KittyFinalPopUp_Update(benchmark::State& state) { RunFinalPopUpFrames(state, false); }
void BM_KittyIdleGameScreen_UpdateAndRender(benchmark::State& state) { RunIdleFrames(state, true); }
void BM_KittyFinalPopUp_UpdateAndRender(benchmark::State& state) { RunFinalPopUpFrames(state, true); }

BENCHMARK(BM_KittyIdleGameScreen_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KittyFinalPopUp_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KittyIdleGameScreen_UpdateAndRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KittyFinalPopUp_UpdateAndRender)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Lumivar
