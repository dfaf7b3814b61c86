// Every level the game ships is well formed and winnable, and the sequences get harder as they go.
#include <gtest/gtest.h>

#include "tools/levels/difficulty.h"
#include "tools/levels/level_builder.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_description.h"
#include "tools/levels/solver.h"

namespace Lumivar::Levels {
namespace {

const std::filesystem::path LEVELS_DIR = std::filesystem::path(LUMIVAR_SOURCE_DIR) / "assets" / "levels";
constexpr std::size_t RAMP_WINDOW = 50;

// The sanitizer build runs unoptimised and several times slower; there it proves every fifth level
// (the same ones each run) and still checks the shape of all of them. Other builds prove every level.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t SOLVE_STRIDE = 5;
#else
constexpr std::size_t SOLVE_STRIDE = 1;
#endif

struct AssetCase {
  const char* file;
  int paletteSize;
  std::size_t minimumCount;
  std::size_t countMultiple;
  int minFlasks;
  int maxFlasks;
  int firstMaxFlasks;  // the opening levels are small
  int lastMinFlasks;   // the closing levels are big
};

// CTest lists the case by its file, not by its bytes.
void PrintTo(const AssetCase& c, std::ostream* out) { *out << c.file; }

class ShippedAsset : public testing::TestWithParam<AssetCase> {};

TEST_P(ShippedAsset, IsWellFormedWinnableAndRampsUp) {
  const AssetCase& asset = GetParam();
  const std::string text = ReadTextFile(LEVELS_DIR / asset.file);
  EXPECT_EQ(text.find('\r'), std::string::npos) << "line ends must be LF";
  const std::vector<LevelDescription> levels = ParseLevelsText(text);
  ASSERT_GE(levels.size(), asset.minimumCount);
  EXPECT_EQ(levels.size() % asset.countMultiple, 0u);

  std::vector<double> windowSums((levels.size() + RAMP_WINDOW - 1) / RAMP_WINDOW, 0.0);
  for (std::size_t index = 0; index < levels.size(); ++index) {
    const LevelDescription& level = levels[index];
    for (const std::string& problem : CheckLevel(level, asset.paletteSize))
      ADD_FAILURE() << "level " << index << ": " << problem;
    const int flasks = static_cast<int>(level.size());
    EXPECT_GE(flasks, asset.minFlasks) << "level " << index;
    EXPECT_LE(flasks, asset.maxFlasks) << "level " << index;
    if (index % SOLVE_STRIDE != 0) continue;
    const DifficultyMetrics metrics = MeasureDifficulty(level);
    EXPECT_EQ(metrics.status, SolveStatus::Solved) << "level " << index << " is not proven winnable";
    windowSums[index / RAMP_WINDOW] += metrics.score;
  }
  EXPECT_LE(static_cast<int>(levels.front().size()), asset.firstMaxFlasks);
  EXPECT_GE(static_cast<int>(levels.back().size()), asset.lastMinFlasks);

  // Whole windows only; every window holds the same number of measured levels.
  double previous = 0.0;
  for (std::size_t window = 0; window < levels.size() / RAMP_WINDOW; ++window) {
    EXPECT_GE(windowSums[window], previous)
        << "difficulty drops in the window starting at level " << window * RAMP_WINDOW;
    previous = windowSums[window];
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedAsset,
                         testing::Values(AssetCase{"standart_levels.txt", STANDART_PALETTE_SIZE, 1200, 1, 4, 16, 5, 14},
                                         AssetCase{"kitty_levels.txt", KITTY_PALETTE_SIZE, 150, 10, 5, 10, 5, 9}),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("Standart") : std::string("Kitty");
                         });

TEST(ShippedKittyLevels, PourMilkInNearlyEveryLevel) {
  const auto levels = ParseLevelsText(ReadTextFile(LEVELS_DIR / "kitty_levels.txt"));
  std::size_t withMilk = 0;
  for (const LevelDescription& level : levels) {
    bool milk = false;
    for (const FlaskDescription& flask : level) {
      for (const SegmentDescription& segment : flask.segments) milk = milk || segment.colorId == MILK_COLOR_ID;
    }
    withMilk += milk ? 1 : 0;
  }
  EXPECT_GE(withMilk * 10, levels.size() * 9);
}

LevelDescription ReadPreset(const char* file) { return ParsePreset(ReadTextFile(LEVELS_DIR / file)).flaskData; }

TEST(TutorialPresets, AreWellFormedAndWinnable) {
  for (const char* file : {"tutorial_0.json", "tutorial_1.json"}) {
    const LevelDescription level = ReadPreset(file);
    EXPECT_TRUE(CheckLevel(level, STANDART_PALETTE_SIZE).empty()) << file;
    EXPECT_FALSE(IsLevelWon(level)) << file;
    const SolveResult result = Solve(level);
    ASSERT_EQ(result.status, SolveStatus::Solved) << file;
    LevelDescription played = level;
    EXPECT_TRUE(ReplayMoves(played, result.moves) && IsLevelWon(played)) << file;
  }
  EXPECT_EQ(ReadPreset("tutorial_0.json").size(), 2u);
  EXPECT_EQ(ReadPreset("tutorial_1.json").size(), 3u);
}

TEST(TutorialPresets, AreWhatTheLevelToolWrites) {
  const auto presets = TutorialPresets();
  ASSERT_EQ(presets.size(), 2u);
  EXPECT_EQ(ReadTextFile(LEVELS_DIR / "tutorial_0.json"), WritePreset(presets[0]) + "\n");
  EXPECT_EQ(ReadTextFile(LEVELS_DIR / "tutorial_1.json"), WritePreset(presets[1]) + "\n");
}

TEST(TutorialPresets, FirstLessonMustStartFromTheFirstFlask) {
  const LevelDescription level = ReadPreset("tutorial_0.json");
  ASSERT_EQ(level[0].segments.size(), 2u) << "the first flask holds two runs";
  const SolveResult result = Solve(level);
  ASSERT_EQ(result.status, SolveStatus::Solved);
  EXPECT_EQ(result.moves.front().from, 0);

  // Pouring the second flask first fills the first one with two runs: full, yet not won, and the
  // way out is longer than the lesson's own.
  LevelDescription wrong = level;
  ASSERT_TRUE(TryPour(wrong, 1, 0));
  EXPECT_FALSE(IsLevelWon(wrong));
  EXPECT_GT(Solve(wrong).moves.size() + 1, result.moves.size());
}

}  // namespace
}  // namespace Lumivar::Levels
