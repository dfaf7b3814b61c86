// FlaskLevelsControllerBase<T>: what every levels controller shares — the current level, the
// three progression events, the random seed, and storing the interrupted level whenever the
// application is paused or resumed. Derived controllers own the positions and their storage.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/random.h"
#include "engine/scene/component.h"
#include "flow/devlog/dev_log.h"
#include "flow/levels_controller.h"
#include "puzzle/level_json.h"

namespace Lumivar {

template <class T>
class FlaskLevelsControllerBase : public Engine::Component, public ILevelsControllerOf<T> {
 public:
  using typename ILevelsControllerOf<T>::LevelEvent;

  LevelEvent onLevelLoaded;
  LevelEvent onLevelCompleted;
  Common::Event<> onAllLevelsEnded;
  int baseSeed = -1;

  LevelEvent& OnLevelLoaded() override { return onLevelLoaded; }
  LevelEvent& OnLevelCompleted() override { return onLevelCompleted; }
  Common::Event<>& OnAllLevelsEnded() override { return onAllLevelsEnded; }
  const std::shared_ptr<T>& CurrentLevel() const override { return currentLevel_; }

  void SetSeed(int seed) override {
    baseSeed = seed;
    Engine::Random::InitState(seed);
    DevLog::Logf(DebugLogType::LevelsController, "SetSeed: {}", seed);
  }

  bool TrySaveLevelState() override {
    if (!currentLevel_ || IsCurrentLevelCompleted() || !this->IsTutorialCompleted()) return false;
    std::string json = ToJson(currentLevel_->GetSaveData());
    SetNotCompletedLevel(json);
    DevLog::Logf(DebugLogType::LevelsController, "{} NotCompletedLevel: {}", TypeName(), json);
    return true;
  }

 protected:
  virtual void SetTutorialLevelIndex(int value) = 0;
  virtual void SetGlobalLevelId(int value) = 0;
  virtual void SetCurrentLevelId(int value) = 0;
  virtual void SetNextLevelId(int value) = 0;
  virtual void SetNotCompletedLevel(std::string_view value) = 0;
  virtual bool IsCurrentLevelCompleted() const = 0;
  virtual void SetIsCurrentLevelCompleted(bool value) = 0;

  virtual void LoadLevel(std::shared_ptr<T> level, int seed) {
    if (seed != -1) SetSeed(seed);
    if (currentLevel_) currentLevel_->Dispose();
    currentLevel_ = std::move(level);
    onLevelLoaded.Raise(this->GlobalLevelId(), currentLevel_);
  }

  // Stored on every pause and resume, whatever the status.
  void OnApplicationPause(bool /*paused*/) override { TrySaveLevelState(); }

 private:
  std::shared_ptr<T> currentLevel_;
};

}  // namespace Lumivar
