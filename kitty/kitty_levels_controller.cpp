/*
 * Chooses which asset level the Kitty quest plays and moves its stored positions on a win. While a
 * whole set of ten is left, the index is the offset of the finished sets plus the place in the
 * set; after that it comes from a stored random order. LoadNextLevel reads the positions that
 * CompleteCurrentLevel has already moved, so the win must be completed first. Initialize has to
 * supply the provider before a level is loaded.
 */
#include "kitty/kitty_levels_controller.h"

#include <numeric>
#include <stdexcept>

#include "engine/core/log.h"
#include "flow/config/kitty_config.h"
#include "flow/list_utils.h"

namespace Lumivar {
namespace {
constexpr int SET = KittyConfig::LEVELS_COUNT_TO_WIN;
}

KittyLevelsController::KittyLevelsController(Engine::IPreferences& preferences) : store_(preferences) {}

void KittyLevelsController::Initialize(std::shared_ptr<ILevelProvider> provider) {
  levelProvider = std::move(provider);
  DevLog::Logf(DebugLogType::LevelsController, "Loaded {} levels", LevelsCount());
}

// ---- stored positions

int KittyLevelsController::KittyLevelIdOffset() const {
  return store_.ReadPosition(KittyConstants::KITTY_LEVEL_ID_OFFSET, 0);
}
void KittyLevelsController::SetKittyLevelIdOffset(int value) {
  store_.WriteInt(KittyConstants::KITTY_LEVEL_ID_OFFSET, value);
}

int KittyLevelsController::CurrentLevelId() const {
  return store_.ReadPosition(KittyConstants::CURRENT_LEVEL_ID_KEY, 0);
}
void KittyLevelsController::SetCurrentLevelId(int value) {
  store_.WriteInt(KittyConstants::CURRENT_LEVEL_ID_KEY, value);
}

// The default of 1 keeps next one ahead of current, whose default is 0, when nothing is stored.
int KittyLevelsController::NextLevelId() const { return store_.ReadPosition(KittyConstants::NEXT_LEVEL_ID_KEY, 1); }
void KittyLevelsController::SetNextLevelId(int value) { store_.WriteInt(KittyConstants::NEXT_LEVEL_ID_KEY, value); }

std::string KittyLevelsController::NotCompletedLevel() const {
  return store_.ReadString(KittyConstants::SAVED_LEVEL_KEY);
}
void KittyLevelsController::SetNotCompletedLevel(std::string_view value) {
  store_.WriteString(KittyConstants::SAVED_LEVEL_KEY, value);
}

int KittyLevelsController::CurrentRandomLevelIndex() const {
  return store_.ReadPosition(KittyConstants::CURRENT_RANDOM_LEVEL_INDEX_KEY, 0);
}
void KittyLevelsController::SetCurrentRandomLevelIndex(int value) {
  store_.WriteInt(KittyConstants::CURRENT_RANDOM_LEVEL_INDEX_KEY, value);
}

const std::optional<std::vector<int>>& KittyLevelsController::RandomLevelIndexes() const {
  // The outer optional tells whether the store has been read, the inner one whether an order
  // exists, so a missing order is remembered too and not read again.
  if (!randomLevelIndexes_)
    randomLevelIndexes_ = store_.ReadIndexList(KittyConstants::RANDOM_LEVEL_INDEXES_KEY, LevelsCount());
  return *randomLevelIndexes_;
}
void KittyLevelsController::SetRandomLevelIndexes(std::optional<std::vector<int>> value) {
  store_.WriteIndexList(KittyConstants::RANDOM_LEVEL_INDEXES_KEY, value);
  // Cached last, because the move empties the value that the write above still needs.
  randomLevelIndexes_ = std::move(value);
}

void KittyLevelsController::SetTutorialLevelIndex(int) {
  throw std::logic_error("KittyLevelsController has no tutorial levels");
}
void KittyLevelsController::SkipTutorial() { throw std::logic_error("KittyLevelsController has no tutorial to skip"); }

// With 25 levels the bound is 15: offset 10 still leaves a whole set, offset 20 does not, so
// indexes 20 to 24 fall to the random order. With fewer than ten levels the bound is negative and
// the phase is random from the start.
bool KittyLevelsController::IsRandomPhase() const { return KittyLevelIdOffset() > LevelsCount() - SET; }

int KittyLevelsController::GlobalLevelId() const {
  return KittyLevelIdOffset() + (IsRandomPhase() ? CurrentRandomLevelIndex() : CurrentLevelId());
}

// ---- loading

void KittyLevelsController::LoadLevel(std::shared_ptr<Level> level, int seed) {
  // Cleared before the base loads, so code run by that load already sees the new level as not
  // completed.
  SetIsCurrentLevelCompleted(false);
  FlaskLevelsControllerBase<Level>::LoadLevel(std::move(level), seed);
}

bool KittyLevelsController::InSetsPhase(int position, int limit) const {
  return position < limit && KittyLevelIdOffset() <= LevelsCount() - SET;
}

void KittyLevelsController::LoadFromAsset(int index, std::optional<Level::SaveData> saved) {
  LoadLevel(MakeLevel(levelProvider->GetLevelByIndex(index), std::move(saved)), -1);
}

void KittyLevelsController::LoadCurrentLevel() {
  if (InSetsPhase(CurrentLevelId(), SET)) {
    const int index = KittyLevelIdOffset() + CurrentLevelId();
    auto initial = levelProvider->GetLevelByIndex(index);
    // Only this branch resumes an interrupted level; the other loads pass no saved state. The
    // initial level is needed here, so it is moved only afterwards.
    auto saved = store_.TakeSavedLevel(KittyConstants::SAVED_LEVEL_KEY, initial);
    LoadLevel(MakeLevel(std::move(initial), std::move(saved)), -1);
  } else if (LevelsCount() > SET) {
    LoadRandomLevel();
  } else {
    LoadUniformRandomLevel();
  }
}

void KittyLevelsController::LoadNextLevel() {
  // After the ninth win current is 9 and next is 10 with the tenth level still to play, hence the
  // limit of SET + 1 and an index built from the current position.
  if (InSetsPhase(NextLevelId(), SET + 1)) {
    LoadFromAsset(KittyLevelIdOffset() + CurrentLevelId(), std::nullopt);
  } else if (LevelsCount() > SET) {
    LoadRandomLevel();
  } else {
    LoadUniformRandomLevel();
  }
}

void KittyLevelsController::LoadUniformRandomLevel() {
  // A missing provider also counts as zero levels, so this throws before the provider is used.
  if (LevelsCount() <= 0) throw std::logic_error("KittyLevelsController: no levels to load");
  LoadFromAsset(Engine::Random::Range(0, LevelsCount()), std::nullopt);
}

void KittyLevelsController::LoadRandomLevel() {
  // A new order and its reset position are one commit.
  const auto transaction = store_.Transaction();
  auto usable = [this] {
    const auto& indexes = RandomLevelIndexes();
    return indexes && !indexes->empty() && CurrentRandomLevelIndex() < static_cast<int>(indexes->size());
  };
  // With 25 levels the win at index 24 stores 25, and this test then shuffles again and restarts
  // at 0. A missing, empty or too short order leads here as well.
  if (CurrentRandomLevelIndex() >= LevelsCount() || !usable()) {
    SetupRandomLevels();
    SetCurrentRandomLevelIndex(0);
  }
  if (!usable()) {
    // Only reached outside the random phase, when the position says the set is over.
    Engine::Log::Warning("Kitty levels: no random level order yet; picking a random level");
    LoadUniformRandomLevel();
    return;
  }
  LoadFromAsset((*RandomLevelIndexes())[static_cast<std::size_t>(CurrentRandomLevelIndex())], std::nullopt);
}

void KittyLevelsController::SetupRandomLevels() {
  if (!IsRandomPhase()) return;
  if (const auto& existing = RandomLevelIndexes(); existing && !existing->empty()) {
    SetRandomLevelIndexes(ListUtils::SortingPairs(*existing));
    return;
  }
  const int count = LevelsCount();
  // The last ten indexes are shuffled apart and put behind the older ones: 30 levels give 0 to 19
  // first, then 20 to 29, the set played last. The bounds also hold for a small asset: 7 levels
  // give no older part and a tail of 0 to 6.
  std::vector<int> older(static_cast<std::size_t>(std::max(0, count - SET)));
  std::iota(older.begin(), older.end(), 0);
  std::vector<int> lastSet(static_cast<std::size_t>(std::min(count, SET)));
  std::iota(lastSet.begin(), lastSet.end(), std::max(0, count - SET));
  auto order = ListUtils::SortingPairs(older);
  auto tail = ListUtils::SortingPairs(lastSet);
  order.insert(order.end(), tail.begin(), tail.end());
  SetRandomLevelIndexes(std::move(order));
}

// ---- progression

void KittyLevelsController::CompleteCurrentLevel() {
  // One commit for the positions and what the win's listeners record (the day's end included).
  const auto transaction = store_.Transaction();
  // Raised before the positions move, so listeners get the id of the level just won.
  onLevelCompleted.Raise(GlobalLevelId(), CurrentLevel());
  DevLog::Log(DebugLogType::LevelsController, "CompleteCurrentLevel");
  SetNotCompletedLevel("");
  SetIsCurrentLevelCompleted(true);
  const int next = NextLevelId();
  if (next < SET) {
    SetCurrentLevelId(next);
    SetNextLevelId(next + 1);
    if (IsRandomPhase()) SetCurrentRandomLevelIndex(CurrentRandomLevelIndex() + 1);
  } else if (next == SET) {
    // Both positions at ten mean this set was already counted; a repeated win must not advance the
    // offset again.
    if (next == CurrentLevelId()) return;
    if (IsRandomPhase())
      SetCurrentRandomLevelIndex(CurrentRandomLevelIndex() + 1);
    else
      SetKittyLevelIdOffset(KittyLevelIdOffset() + SET);
    // Stored before the event, because the quest's listener calls ResetProgress, which deletes
    // both positions; a later write would bring the old place back.
    SetCurrentLevelId(SET);
    onAllLevelsEnded.Raise();
  }
}

// Takes a place in the set counted from one: id 3 stores current 2 and next 3, while the offset
// stays. The saved level and the random order are dropped before the load so that it starts fresh.
void KittyLevelsController::LoadWithGlobalId(int id) {
  if (id <= 0) return;
  const auto transaction = store_.Transaction();
  SetNotCompletedLevel("");
  SetCurrentLevelId(std::max(0, id - 1));
  SetNextLevelId(CurrentLevelId() + 1);
  SetRandomLevelIndexes(std::nullopt);
  SetCurrentRandomLevelIndex(0);
  LoadCurrentLevel();
}

void KittyLevelsController::ResetProgress() {
  const auto transaction = store_.Transaction();
  store_.Delete(KittyConstants::CURRENT_LEVEL_ID_KEY);
  store_.Delete(KittyConstants::NEXT_LEVEL_ID_KEY);
  store_.Delete(KittyConstants::SAVED_LEVEL_KEY);
}

}  // namespace Lumivar
