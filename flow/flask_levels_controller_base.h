// FlaskLevelsControllerBase<T>: what every levels controller shares — the current level, the
// three progression events, the random seed, and storing the interrupted level whenever the
// application is paused or resumed. Derived controllers own the positions and their storage.
//
// The undo allowance: every level the controller makes (MakeLevel) is handed the configured
// Config::DEFAULT_UNDO_COUNT; when a new configuration arrives (Config::OnUpdated) the level in
// play is handed the new value, which its next restart or undo reward gives (the undos it has
// left stay as they are).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/random.h"
#include "engine/scene/component.h"
#include "flow/config/config.h"
#include "flow/devlog/dev_log.h"
#include "flow/levels_controller.h"
#include "puzzle/level_json.h"

namespace Lumivar {

template <class T>
class FlaskLevelsControllerBase : public Engine::Component, public ILevelsControllerOf<T> {
 public:
  using typename ILevelsControllerOf<T>::LevelEvent;

  FlaskLevelsControllerBase() : configSubscription_(Config::OnUpdated.Attach([this] { OnConfigUpdated(); })) {}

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

  // A level with the configured undo allowance; the arguments are the level's own.
  template <class... Args>
  std::shared_ptr<T> MakeLevel(Args&&... args) const {
    return std::make_shared<T>(std::forward<Args>(args)..., Config::DEFAULT_UNDO_COUNT);
  }

  virtual void LoadLevel(std::shared_ptr<T> level, int seed) {
    if (seed != -1) SetSeed(seed);
    if (currentLevel_) currentLevel_->Dispose();
    currentLevel_ = std::move(level);
    onLevelLoaded.Raise(this->GlobalLevelId(), currentLevel_);
  }

  // Stored on every pause and resume, whatever the status.
  void OnApplicationPause(bool /*paused*/) override { TrySaveLevelState(); }

 private:
  void OnConfigUpdated() {
    if (currentLevel_) currentLevel_->SetUndoAllowance(Config::DEFAULT_UNDO_COUNT);
  }

  std::shared_ptr<T> currentLevel_;
  Common::Subscription configSubscription_;
};

}  // namespace Lumivar
