// KittyLevelsController: the Kitty quest's level sequence. It walks the Kitty asset in sets of
// ten levels, one set a day, and once every whole set has been played continues with levels
// from a pair-shuffled index list. Positions are stored under the quest's own keys, each write
// flushed at once.
//
// An asset whose level count is not a multiple of ten: the random phase starts when no whole
// set is left (offset > count − 10); from then on the global id counts the random index and
// every win advances it, exactly as for a multiple of ten where that test reads offset == count.
// The trailing levels of such an asset are played in the random phase.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/preferences.h"
#include "flow/flask_levels_controller_base.h"
#include "flow/level_progress_store.h"
#include "puzzle/level.h"
#include "puzzle/level_provider.h"

namespace Lumivar {

class KittyLevelsController : public FlaskLevelsControllerBase<Level> {
 public:
  explicit KittyLevelsController(Engine::IPreferences& preferences);

  void Initialize(std::shared_ptr<ILevelProvider> levelProvider);

  int TutorialLevelIndex() const override { return -1; }
  bool IsTutorialCompleted() const override { return true; }
  int GlobalLevelId() const override;
  int CurrentLevelId() const override;
  int NextLevelId() const override;
  std::string NotCompletedLevel() const override;

  int KittyLevelIdOffset() const;
  int CurrentRandomLevelIndex() const;
  const std::optional<std::vector<int>>& RandomLevelIndexes() const;
  int LevelsCount() const { return levelProvider ? levelProvider->LevelsCount() : 0; }
  // No whole set of ten is left: levels come from the random order.
  bool IsRandomPhase() const;

  void LoadCurrentLevel() override;
  void CompleteCurrentLevel() override;
  void LoadNextLevel() override;
  void LoadWithGlobalId(int id) override;
  // Not supported: the Kitty quest has no tutorial.
  void SkipTutorial() override;

  // Forgets the position inside the set and the interrupted level; offset and random phase stay.
  void ResetProgress();
  void SetupRandomLevels();

  std::shared_ptr<ILevelProvider> levelProvider;

 protected:
  void SetTutorialLevelIndex(int value) override;
  void SetGlobalLevelId(int /*value*/) override {}
  void SetCurrentLevelId(int value) override;
  void SetNextLevelId(int value) override;
  void SetNotCompletedLevel(std::string_view value) override;
  bool IsCurrentLevelCompleted() const override { return isCurrentLevelCompleted_; }
  void SetIsCurrentLevelCompleted(bool value) override { isCurrentLevelCompleted_ = value; }
  std::string TypeName() const override { return "KittyLevelsController"; }
  void LoadLevel(std::shared_ptr<Level> level, int seed) override;

 private:
  bool InSetsPhase(int position, int limit) const;
  void LoadFromAsset(int index, std::optional<Level::SaveData> saved);
  void LoadRandomLevel();
  void LoadUniformRandomLevel();
  void SetKittyLevelIdOffset(int value);
  void SetCurrentRandomLevelIndex(int value);
  void SetRandomLevelIndexes(std::optional<std::vector<int>> value);

  LevelProgressStore store_;
  bool isCurrentLevelCompleted_ = false;
  mutable std::optional<std::optional<std::vector<int>>> randomLevelIndexes_;
};

}  // namespace Lumivar
