// AnalyticsInit: listens to the game and sends the gameplay events: level loaded and completed
// (with the milestones), the in-level buttons, the profile screen, the game statistics on a
// win, on pause and resume and on quit, the return from the background and the push that
// opened the game. It keeps the per-level counters those events carry.
//
// Contract:
// - It follows the current game type: subscribed to exactly one levels controller (the current
//   type's) and to the events of the level that controller loaded last.
// - "level_loaded" is sent only for the first level of the run or a level loaded from the
//   finish screen (the screen machine's previous screen is Finish), not for restarts of the
//   application's state such as a jump from the debug panel.
// - A resume as the first notification after start (what a platform sends as the game opens)
//   only arms the rule; a pause is reported even when it comes first. Nothing is sent while a
//   full-screen ad shows. A pause sends "game_stats" and restarts the counters; a resume
//   restarts them, sends "game_stats" (about zero) and "return_from_background".
// - Time spent is measured between UTC instants, so a clock change of the time zone or a
//   daylight-saving night does not add or remove an hour.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/event.h"
#include "engine/core/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "flow/game_type.h"
#include "flow/levels_controller.h"
#include "monetisation/ads/ads.h"
#include "puzzle/level.h"

namespace Lumivar {

class GameController;
class UIController;
class NotificationManager;

class AnalyticsInit : public Engine::Component {
 public:
  using Binding = std::map<GameType, ILevelsControllerOf<Level>*>;

  explicit AnalyticsInit(const Engine::IWallClock& clock);

  // Whether a full-screen ad is being shown: the ad wrapper's flag unless a test gives another.
  std::function<bool()> isAdsWillDisplayed = &Ads::IsAdsWillDisplayed;

  virtual void Initialize(Binding levelsControllers, GameController* gameController, UIController* uiController,
                          NotificationManager* notificationManager);
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  virtual void OnExtraFlaskAdded();
  virtual void OnLevelCompleted(int id, const std::shared_ptr<Level>& level);
  virtual void OnLevelFinished();
  virtual void OnLevelLoaded(int id, const std::shared_ptr<Level>& level);
  virtual void OnMenuShowed();
  virtual void SendGameStats();

  const std::string& CurrentLevelId() const { return currentLevelId; }
  int TransfusionCount() const { return transfusionCount; }
  bool IsLevelFinished() const { return isLevelFinished; }

  std::string TypeName() const override { return "AnalyticsInit"; }

 protected:
  virtual void SubscribeLevel(const std::shared_ptr<Level>& level);
  virtual void UnsubscribeLevel();
  virtual void SubscribeLevelController(ILevelsControllerOf<Level>* controller);
  virtual void UnsubscribeLevelController();

 private:
  void OnGameTypeChanged(GameType type);
  void RestartCounters();
  int SecondsSinceStart() const;
  bool AdShowing() const { return isAdsWillDisplayed && isAdsWillDisplayed(); }
  Engine::Routine CoPushOpened();

  const Engine::IWallClock& clock;
  Binding binding;
  GameController* gameController = nullptr;
  UIController* uiController = nullptr;
  ILevelsControllerOf<Level>* currentLevelsController = nullptr;
  NotificationManager* notificationManager = nullptr;
  std::weak_ptr<Level> currentLevel;
  std::string currentLevelId;
  bool isLevelFinished = false;
  Engine::SystemTime startLevelTime;
  int transfusionCount = 0;
  bool isOnStartPauseCalled = false;

  Common::Subscriptions gameSubscriptions;
  Common::Subscriptions controllerSubscriptions;
  Common::Subscriptions levelSubscriptions;
};

}  // namespace Lumivar
