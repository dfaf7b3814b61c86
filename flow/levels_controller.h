// ILevelsController: what the rest of the game sees of one game type's level sequence — where
// the player stands, how the sequence advances, and the interrupted level kept for a restart
// of the application. ILevelsControllerOf<T> adds the level type (the typed form of the
// interface; C++ cannot overload a class name on its template parameters).
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "common/event.h"

namespace Lumivar {

// What the player earned with the level just won, for the finish screen.
struct LevelResult {
  // The pours that stand in the winning line (an undone pour is taken back).
  int moves = 0;
  int undosLeft = 0;
  // The fewest moves of an earlier win of the same layout, when there was one.
  std::optional<int> previousBest;

  bool IsNewBest() const { return previousBest && moves < *previousBest; }
  int Best() const { return previousBest ? std::min(moves, *previousBest) : moves; }
  bool operator==(const LevelResult&) const = default;
};

class ILevelsController {
 public:
  virtual ~ILevelsController() = default;

  virtual Common::Event<>& OnAllLevelsEnded() = 0;
  virtual int TutorialLevelIndex() const = 0;
  virtual bool IsTutorialCompleted() const = 0;
  virtual int GlobalLevelId() const = 0;
  virtual int CurrentLevelId() const = 0;
  virtual int NextLevelId() const = 0;
  virtual std::string NotCompletedLevel() const = 0;
  virtual void SetSeed(int seed) = 0;
  virtual void SkipTutorial() = 0;
  virtual void LoadCurrentLevel() = 0;
  virtual void CompleteCurrentLevel() = 0;
  virtual void LoadNextLevel() = 0;
  virtual void LoadWithGlobalId(int id) = 0;
  virtual bool TrySaveLevelState() = 0;
  // The result of the last CompleteCurrentLevel, until the next level loads; none where a game
  // type keeps no results.
  virtual std::optional<LevelResult> LastResult() const { return std::nullopt; }
};

template <class T>
class ILevelsControllerOf : public ILevelsController {
 public:
  using LevelEvent = Common::Event<int, const std::shared_ptr<T>&>;

  virtual LevelEvent& OnLevelLoaded() = 0;
  virtual LevelEvent& OnLevelCompleted() = 0;
  virtual const std::shared_ptr<T>& CurrentLevel() const = 0;
};

}  // namespace Lumivar
