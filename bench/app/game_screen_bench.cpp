// One frame of the game screen while four pours are in flight on a 14-flask board: the whole
// scene as the game builds it, after start-up, on the headless platform at the phone canvas's
// 1080x1920. The pours are started the way a player starts them (taps at the flasks' places);
// when the first of them is about to return, the level is reloaded and the taps repeated off
// the clock, so every measured frame animates exactly four pours.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/automation/autoplay.h"
#include "app/game_content.h"
#include "app/scene_outline.h"
#include "app/stand_ins.h"
#include "engine/app/frame_loop.h"
#include "engine/audio/audio_device.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/random.h"
#include "engine/render/headless_platform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "flow/setup/setup.h"
#include "flow/standart_levels_controller.h"
#include "localization/localization_data.h"
#include "presentation/board/ui_flask_game_type_view_base.h"
#include "presentation/color_symbols.h"
#include "presentation/ui_game_view.h"
#include "sound/sound_table.h"

namespace Lumivar {
namespace {

constexpr int CANVAS_WIDTH = 1080;
constexpr int CANVAS_HEIGHT = 1920;
constexpr int POURS_IN_FLIGHT = 4;
constexpr int STARTUP_FRAME_LIMIT = 120;
// Start-up ends with the game screen fading in; the board is measured once it stands still.
constexpr int SETTLE_FRAMES = 60;

// Fourteen flasks of four units, eleven colours of four units each, top segment first. Four
// disjoint pours are legal from the start — 0→1, 2→3 and 4→5 onto their own colour, 6→7 into
// the empty flask — and none of them fills a flask or wins the level.
std::string PourLevel() {
  auto flask = [](std::initializer_list<int> colours) {
    std::string text = R"({"segments":[)";
    bool first = true;
    for (int colour : colours) {
      text += (first ? "" : ",") + std::string(R"({"colorId":)") + std::to_string(colour) + R"(,"size":1})";
      first = false;
    }
    return text + R"(],"maxSegmentsCount":4})";
  };
  const std::string flasks[] = {
      flask({1, 2, 3, 4}), flask({1, 5, 6}),      flask({2, 7, 8, 9}), flask({2, 10, 11}),  flask({3, 5, 6, 7}),
      flask({3, 8, 9}),    flask({4, 10, 11, 1}), flask({}),           flask({5, 6, 7, 8}), flask({9, 10, 11, 1}),
      flask({2, 3, 4, 5}), flask({6, 7, 8}),      flask({9, 10, 11}),  flask({4}),
  };
  std::string line = "[";
  for (const auto& text : flasks) line += (line.size() > 1 ? "," : "") + text;
  return line + "]";
}
constexpr std::pair<int, int> POURS[POURS_IN_FLIGHT] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
constexpr int SEED = 1;

Engine::SystemTime BenchNow() {
  using namespace std::chrono;
  return sys_days{year{2026} / December / 23} + hours{10};
}

// The game as the executable builds it, on injected preferences and a fixed wall clock.
class GameScreen {
 public:
  explicit GameScreen(bool render) {
    // Off for the update-only measurement; events and the surface size still come from it.
    platform_.drawEveryFrame = render;
    Engine::Random::InitState(SEED);
    content_.standartLevels = std::make_shared<DefaultLevelProvider>(PourLevel());
    content_.kittyLevels = content_.standartLevels;
    SceneServices services{preferences_, clock_, content_, standIns_.emplace(scene_, clock_)};
    services.localization = LoadLocalizationAssets(LUMIVAR_ASSETS_DIR);
    try {
      services.sounds = LoadSoundTables(LUMIVAR_ASSETS_DIR, Engine::Audio::Device());
    } catch (const SoundTableError& e) {
      Engine::Log::Warning("The sound table is damaged: {}; measuring without sound", e.what());
    }
    game_ = BuildGameScene(scene_, services);
    input_ = ConnectInput(loop_, scene_, platform_);
  }

  // Runs start-up and lets the game screen settle; an error text when the board is not the
  // 14-flask one.
  std::string Start() {
    for (int frame = 0; frame < STARTUP_FRAME_LIMIT && !game_.setup->IsInitialized(); ++frame) loop_.Step();
    if (!game_.setup->IsInitialized()) return "start-up did not finish";
    loop_.RunFrames(SETTLE_FRAMES);
    const auto* board = Board();
    if (!board) return "no board on the game screen";
    if (board->FlaskViews().size() != 14) {
      return "the board shows " + std::to_string(board->FlaskViews().size()) + " flasks, not 14";
    }
    return {};
  }

  // A fresh attempt at the level, then the four pours tapped in, one tap a frame.
  std::string StartPours() {
    const auto& level = game_.standartLevelsController->CurrentLevel();
    if (!level) return "no level in play";
    level->Reload();
    loop_.RunFrames(2);  // the rebuilt board is laid out and the old views are gone
    if (!Board()) return "the board left the game screen";
    for (int started = 0; started < POURS_IN_FLIGHT; ++started) {
      const auto views = Board()->FlaskViews();
      const auto [giver, receiver] = POURS[started];
      Tap(*views.at(static_cast<std::size_t>(giver))->GetNode());
      Tap(*views.at(static_cast<std::size_t>(receiver))->GetNode());
      if (PoursInFlight() != started + 1) {
        return "the tap on flask " + std::to_string(giver) + " then " + std::to_string(receiver) + " left " +
               std::to_string(PoursInFlight()) + " pours in flight";
      }
    }
    return {};
  }

  // Frames the four pours stay in flight together, from a fresh start.
  int FramesWithAllPours() {
    int frames = 0;
    while (loop_.Step() && PoursInFlight() == POURS_IN_FLIGHT) ++frames;
    return frames;
  }

  void Frame() { loop_.Step(); }
  int PoursInFlight() const {
    const auto* board = Board();
    return board && board->HasPourInFlight() ? board->AnimationFlasksCount() : 0;
  }
  Engine::Renderer& Renderer() { return platform_.GetRenderer(); }

 private:
  const UIFlaskGameTypeViewBase* Board() const {
    return game_.gameView ? game_.gameView->CurrentGameTypeView() : nullptr;
  }
  // A press and release at the window pixel under the node's centre (the canvas's y points up).
  void Tap(const Engine::Node& node) {
    const Engine::Vec2 point = Automation::WindowPointOf(platform_, node);
    platform_.InjectTap(point.x, point.y);
    loop_.Step();
  }

  Engine::MemoryPreferences preferences_;
  Engine::ManualWallClock clock_{BenchNow()};
  GameContent content_;
  std::optional<StandIns> standIns_;  // before the scene: its components use them
  Engine::Scene scene_;
  Engine::HeadlessPlatform platform_{CANVAS_WIDTH, CANVAS_HEIGHT};
  Engine::ManualMonotonicClock monotonic_;
  Engine::FrameLoop loop_{scene_, platform_, monotonic_, &preferences_};
  GameScene game_;
  Common::Subscription input_;
};

void RunGameScreenFrames(benchmark::State& state, bool render, bool layerCache = true, bool symbols = false) {
  GameScreen screen(render);
  screen.Renderer().SetLayerCache(layerCache);
  std::string error = screen.Start();
  ColorSymbols::SetIsOn(symbols);
  if (error.empty()) error = screen.StartPours();
  // The pours' window is the same every time: simulated time moves in fixed steps.
  const int window = error.empty() ? screen.FramesWithAllPours() : 0;
  if (error.empty() && window < 1) error = "the pours ended before a frame could be measured";
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }

  int left = 0;
  double drawCalls = 0;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      error = screen.StartPours();
      left = window;
      state.ResumeTiming();
      if (!error.empty()) {
        state.SkipWithError(error.c_str());
        break;
      }
    }
    screen.Frame();
    --left;
    if (render) drawCalls += screen.Renderer().DrawCalls();
    if (screen.PoursInFlight() != POURS_IN_FLIGHT) {
      state.SkipWithError(
          ("a measured frame ended with " + std::to_string(screen.PoursInFlight()) + " pours in flight").c_str());
      break;
    }
  }
  state.counters["frames_per_cycle"] = window;
  if (render) state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GameScreenUpdateFourPours(benchmark::State& state) { RunGameScreenFrames(state, false); }
void BM_GameScreenUpdateAndRenderFourPours(benchmark::State& state) { RunGameScreenFrames(state, true); }
// The same with every big layer scaled from its picture each frame, as before the layer cache.
void BM_GameScreenUpdateAndRenderFourPoursUncachedLayers(benchmark::State& state) {
  RunGameScreenFrames(state, true, false);
}
// The colour-blind aid on: every run places its symbol each frame, the stream draws one.
void BM_GameScreenUpdateFourPoursWithSymbols(benchmark::State& state) { RunGameScreenFrames(state, false, true, true); }
void BM_GameScreenUpdateAndRenderFourPoursWithSymbols(benchmark::State& state) {
  RunGameScreenFrames(state, true, true, true);
}
BENCHMARK(BM_GameScreenUpdateFourPours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameScreenUpdateFourPoursWithSymbols)->Unit(benchmark::kMicrosecond);
// Long enough to cover several whole pour windows, not only their first frames.
BENCHMARK(BM_GameScreenUpdateAndRenderFourPours)->MinTime(5.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameScreenUpdateAndRenderFourPoursUncachedLayers)->MinTime(5.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameScreenUpdateAndRenderFourPoursWithSymbols)->MinTime(5.0)->Unit(benchmark::kMillisecond);

// The baseline of the two above: what any software frame at this size costs at least — a
// clear and one full-screen see-through picture copied over it, presented.
void BM_ClearAndOneFullScreenSeeThroughCopy(benchmark::State& state) {
  Engine::HeadlessPlatform platform(CANVAS_WIDTH, CANVAS_HEIGHT);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(CANVAS_WIDTH) * CANVAS_HEIGHT);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0x6080C000u | static_cast<std::uint32_t>(64 + i % 128);
  const auto layer = Engine::Sprite::FromPixels("layer", CANVAS_WIDTH, CANVAS_HEIGHT, pixels);
  Engine::Renderer& renderer = platform.GetRenderer();
  const float w = CANVAS_WIDTH, h = CANVAS_HEIGHT;
  const Engine::Quad screen = {Engine::Point{0, 0}, Engine::Point{w, 0}, Engine::Point{w, h}, Engine::Point{0, h}};
  for (auto _ : state) {
    renderer.BeginFrame(Engine::Color::Rgba(0x101426FF));
    renderer.DrawSprite(layer, screen, Engine::Color{1, 1, 1, 1});
    renderer.EndFrame();
    SDL_RenderPresent(renderer.Native());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearAndOneFullScreenSeeThroughCopy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Lumivar
