// StandartLevelsController: the standard sequence — tutorial presets, then the authored levels
// of the standard asset in order, then an endless random phase over the last 500 of them.
// Every position lives in the preferences store and each write is flushed at once; the writes
// of one step (a win with what its listeners record, a jump, skipping the tutorial) are one
// commit, so a kill at any moment leaves the positions all before or all after the step.
//
// Stored data are outside input: an interrupted level that does not parse or does not fit its
// level is dropped with a logged warning (the level starts fresh), a tutorial index outside
// the presets counts as the tutorial completed, negative positions read as 0 and a damaged
// random order is rebuilt. Nothing found in the store can crash the game.
//
// A win also keeps what it earned (LastResult: the moves, the undos left, the best of the
// layout before it) and stores the layout's new best in the same commit.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/preferences.h"
#include "flow/flask_levels_controller_base.h"
#include "flow/level_progress_store.h"
#include "puzzle/level.h"
#include "puzzle/level_preset.h"
#include "puzzle/level_provider.h"

namespace Lumivar {

class StandartLevelsController : public FlaskLevelsControllerBase<Level> {
 public:
  StandartLevelsController(Engine::IPreferences& preferences, std::vector<LevelPreset> tutorialLevels);

  void Initialize(std::shared_ptr<ILevelProvider> levelProvider);

  int TutorialLevelIndex() const override;
  bool IsTutorialCompleted() const override;
  int GlobalLevelId() const override;
  int CurrentLevelId() const override;
  int NextLevelId() const override;
  std::string NotCompletedLevel() const override;

  int TutorialLevelsCount() const { return static_cast<int>(tutorialLevels.size()); }
  int LevelsCount() const { return levelProvider ? levelProvider->LevelsCount() : 0; }
  const std::optional<std::vector<int>>& RandomLevelIndexes() const;
  int CurrentRandomLevelIndex() const;

  void LoadCurrentLevel() override;
  void CompleteCurrentLevel() override;
  void LoadNextLevel() override;
  void LoadWithGlobalId(int id) override;
  void SkipTutorial() override;
  std::optional<LevelResult> LastResult() const override { return lastResult_; }

  void LoadFromPreset(const LevelPreset& preset);
  // Builds or reshuffles the random-phase order (also a debug command).
  void SetupRandomLevels();

  std::vector<LevelPreset> tutorialLevels;
  std::shared_ptr<ILevelProvider> levelProvider;

 protected:
  void SetTutorialLevelIndex(int value) override;
  void SetGlobalLevelId(int value) override;
  void SetCurrentLevelId(int value) override;
  void SetNextLevelId(int value) override;
  void SetNotCompletedLevel(std::string_view value) override;
  bool IsCurrentLevelCompleted() const override { return isCurrentLevelCompleted_; }
  void SetIsCurrentLevelCompleted(bool value) override { isCurrentLevelCompleted_ = value; }
  std::string TypeName() const override { return "StandartLevelsController"; }
  void LoadLevel(std::shared_ptr<Level> level, int seed) override;

 private:
  void SetRandomLevelIndexes(std::optional<std::vector<int>> value);
  void SetCurrentRandomLevelIndex(int value);
  void LoadRandomLevel();
  void LoadUniformRandomLevel();
  // The won level's moves against the stored best of its layout, which it may improve.
  void RecordResult();

  LevelProgressStore store_;
  bool isCurrentLevelCompleted_ = false;
  std::optional<LevelResult> lastResult_;
  mutable std::optional<std::optional<std::vector<int>>> randomLevelIndexes_;
};

}  // namespace Lumivar
