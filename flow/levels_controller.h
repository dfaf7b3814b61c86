// ILevelsController: what the rest of the game sees of one game type's level sequence — where
// the player stands, how the sequence advances, and the interrupted level kept for a restart
// of the application. ILevelsControllerOf<T> adds the level type (the typed form of the
// interface; C++ cannot overload a class name on its template parameters).
#pragma once

#include <memory>
#include <string>

#include "common/event.h"

namespace Lumivar {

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
