/*
 * Chooses which standard level to play and moves the player's stored position after a win. Play
 * passes through three stages: tutorial presets, authored levels in order, then repeats of
 * authored levels in a random order. The Load methods read the stored positions to pick the stage,
 * and CompleteCurrentLevel advances them, so loading alone does not move the player on. Positions
 * live in store_, and changes that belong together are made inside one transaction.
 */
#include "flow/standart_levels_controller.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "engine/core/log.h"
#include "flow/config/config.h"
#include "flow/config/constants.h"
#include "flow/list_utils.h"

namespace Lumivar {

StandartLevelsController::StandartLevelsController(Engine::IPreferences& preferences,
                                                   std::vector<LevelPreset> tutorialLevels)
    : tutorialLevels(std::move(tutorialLevels)), store_(preferences) {}

void StandartLevelsController::Initialize(std::shared_ptr<ILevelProvider> provider) {
  levelProvider = std::move(provider);
  DevLog::Logf(DebugLogType::LevelsController, "Loaded {} levels", LevelsCount());
}

// ---- stored positions

int StandartLevelsController::TutorialLevelIndex() const {
  // Reads the raw 64-bit value and narrows it without wrapping: 5000000000 becomes the largest
  // int, and -500 becomes -1, which still means the tutorial is over.
  return static_cast<int>(std::clamp<std::int64_t>(store_.ReadRaw(Constants::TUTORIAL_LEVEL_ID_KEY, 0), -1,
                                                   std::numeric_limits<int>::max()));
}
void StandartLevelsController::SetTutorialLevelIndex(int value) {
  store_.WriteInt(Constants::TUTORIAL_LEVEL_ID_KEY, value);
}

bool StandartLevelsController::IsTutorialCompleted() const {
  // The level number can end the tutorial on its own. With three presets, index 2 and number 3 is
  // still the tutorial, but number 4 is past it whatever the index.
  const int index = TutorialLevelIndex();
  // A stored index outside the presets (also a negative one) means the tutorial is over.
  return index < 0 || index >= TutorialLevelsCount() || TutorialLevelsCount() < GlobalLevelId();
}

int StandartLevelsController::GlobalLevelId() const {
  return std::max(1, store_.ReadPosition(Constants::GLOBAL_LEVEL_ID_KEY, 1));
}
void StandartLevelsController::SetGlobalLevelId(int value) { store_.WriteInt(Constants::GLOBAL_LEVEL_ID_KEY, value); }

int StandartLevelsController::CurrentLevelId() const { return store_.ReadPosition(Constants::CURRENT_LEVEL_ID_KEY, 0); }
void StandartLevelsController::SetCurrentLevelId(int value) { store_.WriteInt(Constants::CURRENT_LEVEL_ID_KEY, value); }

int StandartLevelsController::NextLevelId() const { return store_.ReadPosition(Constants::NEXT_LEVEL_ID_KEY, 0); }
void StandartLevelsController::SetNextLevelId(int value) { store_.WriteInt(Constants::NEXT_LEVEL_ID_KEY, value); }

std::string StandartLevelsController::NotCompletedLevel() const {
  return store_.ReadString(Constants::SAVED_LEVEL_KEY);
}
void StandartLevelsController::SetNotCompletedLevel(std::string_view value) {
  store_.WriteString(Constants::SAVED_LEVEL_KEY, value);
}

int StandartLevelsController::CurrentRandomLevelIndex() const {
  return store_.ReadPosition(Constants::CURRENT_RANDOM_LEVEL_INDEX_KEY, 0);
}
void StandartLevelsController::SetCurrentRandomLevelIndex(int value) {
  store_.WriteInt(Constants::CURRENT_RANDOM_LEVEL_INDEX_KEY, value);
}

// The outer optional says whether the store has been read, and the inner one whether it held a
// list, so a missing list is not read again on each call. The returned reference points into this
// cache and changes with SetRandomLevelIndexes.
const std::optional<std::vector<int>>& StandartLevelsController::RandomLevelIndexes() const {
  if (!randomLevelIndexes_)
    randomLevelIndexes_ = store_.ReadIndexList(Constants::RANDOM_LEVEL_INDEXES_KEY, LevelsCount());
  return *randomLevelIndexes_;
}

void StandartLevelsController::SetRandomLevelIndexes(std::optional<std::vector<int>> value) {
  // Written before the value is moved into the cache, which leaves the argument empty.
  store_.WriteIndexList(Constants::RANDOM_LEVEL_INDEXES_KEY, value);
  randomLevelIndexes_ = std::move(value);
}

// ---- loading

void StandartLevelsController::LoadLevel(std::shared_ptr<Level> level, int seed) {
  // Cleared before the base class loads the level, so whatever runs during that load no longer
  // sees the last win.
  SetIsCurrentLevelCompleted(false);
  lastResult_.reset();
  FlaskLevelsControllerBase<Level>::LoadLevel(std::move(level), seed);
}

void StandartLevelsController::LoadFromPreset(const LevelPreset& preset) {
  LoadLevel(std::make_shared<Level>(preset.flaskData), preset.seed);
}

void StandartLevelsController::LoadCurrentLevel() {
  if (!IsTutorialCompleted()) {
    LoadFromPreset(tutorialLevels[static_cast<std::size_t>(TutorialLevelIndex())]);
    return;
  }
  const int current = CurrentLevelId();
  if (current < LevelsCount()) {
    auto initial = levelProvider->GetLevelByIndex(current);
    // The saved game is matched against the starting flasks, so this must come before they are
    // moved into the new Level.
    auto saved = store_.TakeSavedLevel(Constants::SAVED_LEVEL_KEY, initial);
    LoadLevel(std::make_shared<Level>(std::move(initial), std::move(saved)), -1);
  } else if (LevelsCount() > Config::RANDOM_RANGE_BEFORE_LEVELS) {
    LoadRandomLevel();
  } else {
    LoadUniformRandomLevel();
  }
}

// Picks the stage as LoadCurrentLevel does, but starts an authored level fresh instead of resuming
// a saved one.
void StandartLevelsController::LoadNextLevel() {
  if (!IsTutorialCompleted()) {
    LoadFromPreset(tutorialLevels[static_cast<std::size_t>(TutorialLevelIndex())]);
  } else if (CurrentLevelId() < LevelsCount()) {
    LoadLevel(std::make_shared<Level>(levelProvider->GetLevelByIndex(CurrentLevelId())), -1);
  } else if (LevelsCount() > Config::RANDOM_RANGE_BEFORE_LEVELS) {
    LoadRandomLevel();
  } else {
    LoadUniformRandomLevel();
  }
}

void StandartLevelsController::LoadUniformRandomLevel() {
  if (LevelsCount() <= 0) throw std::logic_error("StandartLevelsController: no levels to load");
  const int index = Engine::Random::Range(0, LevelsCount());
  LoadLevel(std::make_shared<Level>(levelProvider->GetLevelByIndex(index)), -1);
}

void StandartLevelsController::LoadRandomLevel() {
  // A new order and its reset position are one commit.
  const auto transaction = store_.Transaction();
  // Evaluated again after the rebuild below, because SetupRandomLevels may leave without making an
  // order.
  auto usable = [this] {
    const auto& indexes = RandomLevelIndexes();
    return indexes && !indexes->empty() && CurrentRandomLevelIndex() < static_cast<int>(indexes->size());
  };
  if (CurrentRandomLevelIndex() >= Config::RANDOM_RANGE_BEFORE_LEVELS || !usable()) {
    SetupRandomLevels();
    SetCurrentRandomLevelIndex(0);
  }
  if (!usable()) {
    // Only a damaged store gets here (authored levels not exhausted by NextLevelId).
    Engine::Log::Warning("Levels: no random level order could be built; picking a random level");
    LoadUniformRandomLevel();
    return;
  }
  // The position is only read here. CompleteCurrentLevel advances it, so loading again before a
  // win gives the same level.
  const int index = (*RandomLevelIndexes())[static_cast<std::size_t>(CurrentRandomLevelIndex())];
  LoadLevel(std::make_shared<Level>(levelProvider->GetLevelByIndex(index)), -1);
}

void StandartLevelsController::SetupRandomLevels() {
  const int count = LevelsCount();
  // While authored levels remain, no order is built.
  if (NextLevelId() < count) return;
  if (const auto& existing = RandomLevelIndexes(); existing && !existing->empty()) {
    SetRandomLevelIndexes(ListUtils::SortingPairs(*existing));
    return;
  }
  const int window = Config::RANDOM_RANGE_BEFORE_LEVELS;
  const int newest = Config::RANDOM_TAKE_LEVELS_COUNT;
  // The two groups are ordered separately, so the newest levels come last. With 100 levels, a
  // window of 20 and 5 newest, the first group is 80 to 94 and the second 95 to 99. Both callers
  // of LoadRandomLevel ensure there are more levels than the window, so no index is negative.
  std::vector<int> older(static_cast<std::size_t>(window - newest));
  std::iota(older.begin(), older.end(), count - window);
  std::vector<int> latest(static_cast<std::size_t>(newest));
  std::iota(latest.begin(), latest.end(), count - newest);
  auto order = ListUtils::SortingPairs(older);
  auto tail = ListUtils::SortingPairs(latest);
  order.insert(order.end(), tail.begin(), tail.end());
  SetRandomLevelIndexes(std::move(order));
}

// ---- progression

void StandartLevelsController::CompleteCurrentLevel() {
  // The number, the positions, the cleared interrupted level and what the listeners record of
  // the win (achievements) reach the disk together: a kill never leaves them half-moved.
  const auto transaction = store_.Transaction();
  // Raised before anything moves, so listeners get the number of the level just won.
  onLevelCompleted.Raise(GlobalLevelId(), CurrentLevel());
  DevLog::Log(DebugLogType::LevelsController, "CompleteCurrentLevel");
  RecordResult();
  // The number stops at the largest one it can hold rather than wrap to a negative one.
  const int number = GlobalLevelId();
  SetGlobalLevelId(number < std::numeric_limits<int>::max() ? number + 1 : number);
  SetIsCurrentLevelCompleted(true);
  // Tested after the number went up. With three presets, winning the third makes the number 4,
  // which ends the tutorial, so control falls through to the first authored level. Earlier presets
  // only advance the index and return.
  if (IsTutorialCompleted()) {
    SetNotCompletedLevel("");
  } else if (TutorialLevelIndex() < TutorialLevelsCount()) {
    SetTutorialLevelIndex(TutorialLevelIndex() + 1);
    return;
  }
  const int count = LevelsCount();
  const int next = NextLevelId();
  // With 10 levels, next 9 gives current 9 and next 10. The following win sets current to 10 and
  // raises onAllLevelsEnded once; wins after that only advance the random position.
  if (next < count) {
    SetCurrentLevelId(next);
    SetNextLevelId(next + 1);
  } else if (next == count && next != CurrentLevelId()) {
    SetCurrentLevelId(count);
    onAllLevelsEnded.Raise();
  } else {
    SetCurrentRandomLevelIndex(CurrentRandomLevelIndex() + 1);
  }
}

void StandartLevelsController::RecordResult() {
  const auto& level = CurrentLevel();
  if (!level) {
    lastResult_.reset();
    return;
  }
  LevelResult result;
  result.moves = level->HistoryCount();
  result.undosLeft = level->UndoCount();
  const std::string layout = LevelProgressStore::LayoutKey(level->InitialData());
  // Read before the new best is written, so the result carries the earlier record: 10 moves
  // against a best of 12 reports 12 and stores 10. The key comes from the starting layout, so a
  // repeat in random play shares its record.
  result.previousBest = store_.ReadBestMoves(Constants::LEVEL_BEST_MOVES_KEY, layout);
  if (!result.previousBest || result.moves < *result.previousBest)
    store_.WriteBestMoves(Constants::LEVEL_BEST_MOVES_KEY, layout, result.moves);
  lastResult_ = result;
}

void StandartLevelsController::LoadWithGlobalId(int id) {
  if (id <= 0) return;
  const auto transaction = store_.Transaction();
  const int presets = TutorialLevelsCount();
  if (id < presets) {
    SetGlobalLevelId(id);
    SetTutorialLevelIndex(id - 1);
    return;
  }
  // The interrupted level is dropped first, otherwise LoadCurrentLevel could try to resume it in
  // place of a fresh start.
  SetNotCompletedLevel("");
  SetGlobalLevelId(id);
  // Level numbers count the presets and start at 1, while authored indexes start at 0: with three
  // presets, number 8 gives index 4.
  SetCurrentLevelId(std::max(0, id - presets - 1));
  SetNextLevelId(CurrentLevelId() + 1);
  SetRandomLevelIndexes(std::nullopt);
  SetCurrentRandomLevelIndex(0);
  LoadCurrentLevel();
}

void StandartLevelsController::SkipTutorial() {
  const auto transaction = store_.Transaction();
  // One past the presets is enough for IsTutorialCompleted, so the stored tutorial index can stay
  // as it is.
  SetGlobalLevelId(TutorialLevelsCount() + 1);
  SetCurrentLevelId(0);
  SetNextLevelId(1);
  LoadCurrentLevel();
}

}  // namespace Lumivar
