// The board draws what the level holds: after random legal play — pours waited for and pours
// overlapping, undos, restarts and the extra flask — the board drawn is, pixel for pixel, the
// board drawn when the same flasks are loaded fresh on a board of their own. Levels are made of
// one-unit runs, so a flask often holds adjacent runs of one colour. With the colour-blind aid
// on, the symbols too sit where a fresh board puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/render/headless_platform.h"
#include "presentation/color_symbols.h"
#include "tests/presentation/board/board_fixture.h"

namespace {

using namespace Lumivar;
using BoardTest::BoardFixture;
using TestSupport::LevelsControllerStub;

constexpr int WIDTH = 540, HEIGHT = 960;
constexpr double STEP = 1.0 / 60;

enum class Kind { Standart, Kitty };

struct RedrawCase {
  const char* name;
  Kind kind;
  int flasks;
  int colours;
  unsigned seed;
  int actions;
  bool symbols = false;  // the colour-blind aid on
};

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

// n - 2 full flasks of shuffled one-unit runs and two empty ones.
std::vector<FlaskData> ShuffledLevel(int flasks, int colours, std::mt19937& random) {
  std::vector<int> pool;
  for (int f = 0; f < flasks - 2; ++f)
    for (int u = 0; u < 4; ++u) pool.push_back(f % colours);
  std::shuffle(pool.begin(), pool.end(), random);
  std::vector<FlaskData> level(static_cast<std::size_t>(flasks));
  for (int f = 0; f < flasks; ++f) {
    level[static_cast<std::size_t>(f)].maxSegmentsCount = 4;
    if (f >= flasks - 2) continue;
    for (int u = 0; u < 4; ++u)
      level[static_cast<std::size_t>(f)].segments.push_back(
          std::make_shared<FlaskSegment>(pool[static_cast<std::size_t>(f * 4 + u)], 1));
  }
  return level;
}

UIFlaskGameTypeViewBase& BuildBoard(Engine::Node& parent, Kind kind) {
  if (kind == Kind::Kitty) return Prefabs::CreateKittyBoard(parent);
  return Prefabs::CreateStandartBoard(parent);
}

// The same flasks loaded into a board that never played: the reference picture.
class FreshBoard {
 public:
  explicit FreshBoard(Kind kind) : board(BuildBoard(scene.Root(), kind)) {
    levels.globalLevelId = 12;
    board.Initialize(levels);
  }
  const Engine::HeadlessPlatform& Draw(const std::vector<FlaskData>& flasks) {
    levels.next = flasks;
    if (!entered)
      board.Enter();
    else
      levels.LoadCurrentLevel();
    entered = true;
    for (int i = 0; i < 90; ++i) {
      Engine::FrameTime t;
      t.frameCount = ++frames;
      t.time = t.unscaledTime = static_cast<double>(frames) * STEP;
      t.deltaTime = t.unscaledDeltaTime = t.smoothDeltaTime = static_cast<float>(STEP);
      scene.RunFrame(t);
    }
    platform.Render(scene);
    return platform;
  }

 private:
  Engine::Scene scene;
  LevelsControllerStub levels;
  UIFlaskGameTypeViewBase& board;
  Engine::HeadlessPlatform platform{WIDTH, HEIGHT};
  std::uint64_t frames = 0;
  bool entered = false;
};

class BoardRedraw : public BoardFixture, public ::testing::WithParamInterface<RedrawCase> {
 protected:
  BoardRedraw() : played(GetParam().kind == Kind::Kitty ? BuildBoard(scene.Root(), Kind::Kitty) : *board) {
    played.Initialize(levels);
  }

  UIFlask& Flask(int index) { return *played.FlaskViews().at(static_cast<std::size_t>(index)); }
  int Count() { return static_cast<int>(played.FlaskViews().size()); }

  // A pour the player could make now: the giver can be lifted, the receiver takes the tap and
  // the pour rule lets liquid move.
  bool Legal(int from, int to) {
    UIFlask& giver = Flask(from);
    UIFlask& receiver = Flask(to);
    if (from == to || giver.IsLockedBySelf() || giver.IsCompleted() || giver.AffectsCount() > 0) return false;
    if (receiver.IsLockedBySelf() || receiver.IsCompleted()) return false;
    const auto& a = giver.Flask();
    const auto& b = receiver.Flask();
    if (a->IsEmpty() || b->IsFull()) return false;
    return b->IsEmpty() || b->Last()->colorId == a->Last()->colorId;
  }
  bool PourSomething(std::mt19937& random) {
    std::vector<std::pair<int, int>> moves;
    for (int from = 0; from < Count(); ++from)
      for (int to = 0; to < Count(); ++to)
        if (Legal(from, to)) moves.emplace_back(from, to);
    if (moves.empty()) return false;
    const auto [from, to] = moves[std::uniform_int_distribution<std::size_t>(0, moves.size() - 1)(random)];
    Tap(*Flask(from).GetNode());
    Tap(*Flask(to).GetNode());
    ++pours;
    return true;
  }
  void SettlePours() {
    while (played.AnimationFlasksCount() > 0 && Now() < 36000) Frame();
    // The solved effect is gone after 4 s.
    RunUntil(Now() + 4.5);
  }
  std::vector<FlaskData> ModelFlasks() {
    std::vector<FlaskData> data;
    for (const auto& flask : levels.CurrentLevel()->Flasks()) data.push_back(flask->GetFlaskData());
    return CloneFlaskData(data);
  }
  // Pixels of the board area that differ from the fresh board's.
  int DifferingPixels(const Engine::HeadlessPlatform& fresh, std::string& where) {
    screen.Render(scene);
    int differing = 0;
    // The safe area the flasks live in, in window pixels.
    const Engine::Rect area = Prefabs::BOARD_SAFE_AREA;
    const float scale = static_cast<float>(WIDTH) / Engine::RectTransform::CANVAS_WIDTH;
    const int top = static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - area.y - area.height) * scale);
    const int bottom = static_cast<int>((Engine::RectTransform::CANVAS_HEIGHT - area.y) * scale);
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < WIDTH; ++x) {
        const Engine::Color a = screen.PixelAt(x, y), b = fresh.PixelAt(x, y);
        const float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        if (d > 3.0f / 255) {
          if (differing++ == 0) where = "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
      }
    return differing;
  }

  UIFlaskGameTypeViewBase& played;
  Engine::HeadlessPlatform screen{WIDTH, HEIGHT};
  int pours = 0;
};

TEST_P(BoardRedraw, AfterRandomPlayTheBoardLooksAsIfLoadedFresh) {
  const RedrawCase& c = GetParam();
  ColorSymbols::SetIsOn(c.symbols);
  std::mt19937 random(c.seed);
  levels.next = ShuffledLevel(c.flasks, c.colours, random);
  played.Enter();
  RunUntil(Now() + 1);
  FreshBoard fresh(c.kind);
  int checks = 0;
  bool extraAdded = false;
  for (int action = 0; action < c.actions; ++action) {
    const int roll = std::uniform_int_distribution<int>(0, 99)(random);
    if (roll < 4 && levels.CurrentLevel()->TryUndoStep()) {
      Frame();
    } else if (roll < 6) {
      levels.CurrentLevel()->Reload();
      extraAdded = false;
      Frame();
    } else if (roll < 10 && !extraAdded && played.AnimationFlasksCount() == 0) {
      levels.CurrentLevel()->SetExtraFlasksAvailable();
      extraAdded = levels.CurrentLevel()->TryAddExtraFlask();
      Frame();
    } else if (!PourSomething(random)) {
      SettlePours();
      if (!PourSomething(random)) {
        levels.CurrentLevel()->Reload();
        extraAdded = false;
      }
    }
    // Now and then the next move starts while pours are still in flight.
    const bool overlap = std::uniform_int_distribution<int>(0, 2)(random) == 0;
    if (overlap) {
      Frames(std::uniform_int_distribution<int>(5, 40)(random));
      continue;
    }
    SettlePours();
    if (action % 3 != 0) continue;
    std::string where;
    const int differing = DifferingPixels(fresh.Draw(ModelFlasks()), where);
    EXPECT_EQ(differing, 0) << c.name << " after action " << action << " (" << pours << " pours), " << where;
    ++checks;
    if (differing > 0) {
      screen.Screenshot(std::string(LUMIVAR_SCREENSHOT_DIR) + "/redraw_" + c.name + "_played.png");
      return;
    }
  }
  SettlePours();
  std::string where;
  EXPECT_EQ(DifferingPixels(fresh.Draw(ModelFlasks()), where), 0) << c.name << " at the end, " << where;
  EXPECT_GT(checks, 3);
  EXPECT_GT(pours, c.actions / 2) << "most actions are pours";
}

INSTANTIATE_TEST_SUITE_P(Layouts, BoardRedraw,
                         ::testing::Values(RedrawCase{"Four", Kind::Standart, 4, 2, 11, 40},
                                           RedrawCase{"Seven", Kind::Standart, 7, 5, 12, 50},
                                           RedrawCase{"Eleven", Kind::Standart, 11, 9, 13, 50},
                                           RedrawCase{"Sixteen", Kind::Standart, 16, 14, 14, 50},
                                           RedrawCase{"Twenty", Kind::Standart, 20, 14, 15, 50},
                                           RedrawCase{"KittySix", Kind::Kitty, 6, 4, 16, 50},
                                           RedrawCase{"KittyNine", Kind::Kitty, 9, 7, 17, 50},
                                           RedrawCase{"SevenSymbols", Kind::Standart, 7, 5, 18, 50, true},
                                           RedrawCase{"SixteenSymbols", Kind::Standart, 16, 14, 19, 50, true},
                                           RedrawCase{"TwentySymbols", Kind::Standart, 20, 14, 20, 50, true},
                                           RedrawCase{"KittyNineSymbols", Kind::Kitty, 9, 7, 21, 50, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
