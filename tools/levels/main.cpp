// lumivar-levels: builds the shipped level assets and inspects level files with the solver.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "tools/levels/difficulty.h"
#include "tools/levels/level_builder.h"
#include "tools/levels/level_check.h"
#include "tools/levels/level_description.h"
#include "tools/levels/solver.h"

namespace {

using namespace Lumivar::Levels;

// A preset file gives a list of exactly one level, so the commands can treat both formats alike.
// The extension is compared as written, so only lower-case .json selects the preset reader.
std::vector<LevelDescription> ReadLevels(const std::filesystem::path& path) {
  const std::string text = ReadTextFile(path);
  if (path.extension() == ".json") return {ParsePreset(text).flaskData};
  return ParseLevelsText(text);
}

// Pours are written as from>to with 0-based flask positions; an added flask takes the next free
// position at the end of the board.
std::string MovesText(const std::vector<Move>& moves) {
  std::string text;
  for (const Move& move : moves) {
    if (!text.empty()) text += ' ';
    text += move.IsAddExtraFlask() ? std::string("+extra") : fmt::format("{}>{}", move.from, move.to);
  }
  return text;
}

// Keeps the order of BuildAsset, which becomes the line order of the text file.
std::vector<LevelDescription> Levels(const std::vector<BuiltLevel>& built) {
  std::vector<LevelDescription> levels;
  for (const BuiltLevel& level : built) levels.push_back(level.level);
  return levels;
}

// Progress goes to stderr. Each asset is written as soon as it is built, so if the kitty build
// throws, the new standart file is already in place.
int Build(const std::filesystem::path& out, std::uint64_t seed) {
  std::filesystem::create_directories(out);
  auto report = [](const std::string& line) { std::cerr << "  " << line << '\n'; };
  std::cerr << "standart levels\n";
  const auto standart = BuildAsset(StandartAssetPlan(), seed, report);
  WriteTextFile(out / "standart_levels.txt", WriteLevelsText(Levels(standart)));
  std::cerr << "kitty levels\n";
  // The XOR gives the kitty asset a different random sequence from the standart one while both
  // still follow from the single seed.
  const auto kitty = BuildAsset(KittyAssetPlan(), seed ^ 0x4B49545459ull, report);
  WriteTextFile(out / "kitty_levels.txt", WriteLevelsText(Levels(kitty)));
  const auto presets = TutorialPresets();
  for (std::size_t index = 0; index < presets.size(); ++index) {
    // The file name comes from the position in the list, not from the preset's id.
    WriteTextFile(out / fmt::format("tutorial_{}.json", index), WritePreset(presets[index]) + "\n");
  }
  std::cerr << fmt::format("wrote {} standart and {} kitty levels and {} tutorial presets to {}\n", standart.size(),
                           kitty.size(), presets.size(), out.string());
  return 0;
}

// A negative line means all levels. The result is an exit code: 1 as soon as one examined level
// was not solved.
int SolveFile(const std::filesystem::path& path, int line, std::size_t budget, bool extra) {
  const auto levels = ReadLevels(path);
  int failures = 0;
  for (std::size_t index = 0; index < levels.size(); ++index) {
    // The sign test must come first, since a negative line converted to std::size_t would turn
    // into a huge index.
    if (line >= 0 && static_cast<std::size_t>(line) != index) continue;
    SolveOptions options;
    options.stateBudget = budget;
    options.allowExtraFlask = extra;
    const SolveResult result = Solve(levels[index], options);
    // Running out of budget counts as a failure too, although it does not prove that the level
    // cannot be won.
    if (result.status != SolveStatus::Solved) ++failures;
    std::cout << fmt::format("{}: {} ({} states) {}\n", index, ToString(result.status), result.statesVisited,
                             MovesText(result.moves));
  }
  return failures == 0 ? 0 : 1;
}

// Levels that were not solved still get a row, with their status in the fourth column, and do not
// affect the exit code.
int Stats(const std::filesystem::path& path) {
  const auto levels = ReadLevels(path);
  std::cout << "index,flasks,colors,status,solution,branching,states,deadEnds,score\n";
  for (std::size_t index = 0; index < levels.size(); ++index) {
    const DifficultyMetrics metrics = MeasureDifficulty(levels[index]);
    std::cout << fmt::format("{},{},{},{},{},{:.2f},{},{},{:.2f}\n", index, metrics.flaskCount, metrics.colorCount,
                             ToString(metrics.status), metrics.solutionLength, metrics.averageBranching,
                             metrics.statesVisited, metrics.deadEnds, metrics.score);
  }
  return 0;
}

// Like SolveFile, returns 1 when something was found, so a script can test the exit code without
// reading the output.
int Check(const std::filesystem::path& path, int paletteSize) {
  const auto levels = ReadLevels(path);
  int problems = 0;
  for (std::size_t index = 0; index < levels.size(); ++index) {
    for (const std::string& problem : CheckLevel(levels[index], paletteSize)) {
      std::cout << fmt::format("{}: {}\n", index, problem);
      ++problems;
    }
  }
  std::cout << fmt::format("{} levels, {} problems\n", levels.size(), problems);
  return problems == 0 ? 0 : 1;
}

}  // namespace

// Exit codes from the commands are 0 for success, 1 when solve or check finds a bad level, and 2
// for an exception. The options hold references to the local variables, which therefore have to be
// declared before parsing and outlive it.
int main(int argc, char** argv) {
  CLI::App app{"Builds and inspects Lumivar level assets"};
  app.require_subcommand(1);

  std::filesystem::path out = "assets/levels";
  std::uint64_t seed = 20261223;
  auto* build = app.add_subcommand("build", "Rebuild the standart and kitty assets and the tutorial presets");
  // capture_default_str records the variable's present value for the help text, so the default has
  // to be assigned before this call.
  build->add_option("--out", out, "Output folder")->capture_default_str();
  build->add_option("--seed", seed, "Seed; the same seed gives byte-identical files")->capture_default_str();

  // Shared by solve, stats and check; require_subcommand(1) lets only one subcommand run, so they
  // cannot overwrite each other's value.
  std::filesystem::path file;
  int line = -1;
  std::size_t budget = DIFFICULTY_STATE_BUDGET;
  bool extra = false;
  auto* solve = app.add_subcommand("solve", "Solve every level of a file (or one line) and print the moves");
  solve->add_option("file", file, "Levels text file or preset JSON")->required()->check(CLI::ExistingFile);
  solve->add_option("--line", line, "Only this level (0-based among non-empty lines)");
  solve->add_option("--budget", budget, "States per search before giving up")->capture_default_str();
  solve->add_flag("--extra", extra, "Allow the one-time extra flask");

  auto* stats = app.add_subcommand("stats", "Print the difficulty metrics of every level as CSV");
  stats->add_option("file", file, "Levels text file or preset JSON")->required()->check(CLI::ExistingFile);

  int paletteSize = STANDART_PALETTE_SIZE;
  auto* check = app.add_subcommand("check", "Check that every level is well formed");
  check->add_option("file", file, "Levels text file or preset JSON")->required()->check(CLI::ExistingFile);
  check->add_option("--palette", paletteSize, "Number of colour ids of the game type")->capture_default_str();

  // The macro fills the bound variables, and on a help request or a parse error returns from main
  // with CLI11's own exit code.
  CLI11_PARSE(app, argc, argv);
  try {
    // A subcommand converts to true when it was given on the command line.
    if (*build) return Build(out, seed);
    if (*solve) return SolveFile(file, line, budget, extra);
    if (*stats) return Stats(file);
    if (*check) return Check(file, paletteSize);
  } catch (const std::exception& error) {
    // Unreadable files, malformed levels and tiers that cannot be filled end up here as
    // exceptions.
    std::cerr << "lumivar-levels: " << error.what() << '\n';
    return 2;
  }
  return 0;
}
