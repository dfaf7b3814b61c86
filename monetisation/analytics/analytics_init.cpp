/*
 * Turns game events into calls to the two analytics senders. Initialize follows the levels
 * controller of the current game type; a load announced by that controller resets the per-level
 * counters and moves the subscriptions to the new level. Button and win handlers give the
 * analytics SDK sender the level number kept from that load, while pours only raise a counter. The
 * counters leave with the game statistics on a win, a pause, a resume and a quit.
 */
#include "monetisation/analytics/analytics_init.h"

#include <chrono>
#include <cmath>

#include "achievements/screens/ui_profile_view.h"
#include "flow/devlog/dev_log.h"
#include "flow/game_controller.h"
#include "flow/ui_controller.h"
#include "monetisation/analytics/analytics_sdk_send_event.h"
#include "monetisation/analytics/attribution_send_event.h"
#include "monetisation/notifications/notification_manager.h"

namespace Lumivar {

// The start time is set here as well, so statistics sent before the first level load count from
// construction. The clock is held by reference and must outlive the component.
AnalyticsInit::AnalyticsInit(const Engine::IWallClock& clock) : clock(clock), startLevelTime(clock.UtcNow()) {}

void AnalyticsInit::Initialize(Binding levelsControllers, GameController* controller, UIController* screens,
                               NotificationManager* notifications) {
  binding = std::move(levelsControllers);
  gameController = controller;
  uiController = screens;
  notificationManager = notifications;
  if (gameController) {
    gameSubscriptions += gameController->OnGameTypeChanged.Attach([this](GameType type) { OnGameTypeChanged(type); });
    // The event above tells only of later changes, so the type already in force is looked up here.
    // A type missing from the binding leaves no controller followed.
    auto found = binding.find(gameController->GetGameType());
    if (found != binding.end()) SubscribeLevelController(found->second);
  }
  gameSubscriptions += UIProfileView::OnShow.Attach([this] { OnMenuShowed(); });
  StartRoutine(CoPushOpened());
}

void AnalyticsInit::OnGameTypeChanged(GameType type) {
  // The old controller is dropped first; otherwise its loads would still reset the counters after
  // the game type has changed.
  UnsubscribeLevelController();
  auto found = binding.find(type);
  if (found != binding.end()) SubscribeLevelController(found->second);
}

void AnalyticsInit::SubscribeLevelController(ILevelsControllerOf<Level>* controller) {
  currentLevelsController = controller;
  if (!controller) return;
  controllerSubscriptions += controller->OnLevelLoaded().Attach(
      [this](int id, const std::shared_ptr<Level>& level) { OnLevelLoaded(id, level); });
  controllerSubscriptions += controller->OnLevelCompleted().Attach(
      [this](int id, const std::shared_ptr<Level>& level) { OnLevelCompleted(id, level); });
}

void AnalyticsInit::UnsubscribeLevelController() {
  controllerSubscriptions.Clear();
  currentLevelsController = nullptr;
}

void AnalyticsInit::OnLevelLoaded(int id, const std::shared_ptr<Level>& level) {
  // Drops the previous level's handlers before new ones are added, so that one undo or restart is
  // not reported twice.
  UnsubscribeLevel();
  currentLevel = level;
  currentLevelId = std::to_string(id);
  transfusionCount = 0;
  startLevelTime = clock.UtcNow();
  isLevelFinished = false;
  // The counters restart on every load, but the load event depends on the screen left behind: none
  // yet, or Finish. Without a screen controller there is never a previous screen, so every load is
  // sent.
  const UIState* previous = uiController ? uiController->PreviousState() : nullptr;
  if (!previous || previous->State() == UIViews::Finish) {
    AttributionSendEvent::LevelLoaded();
    AnalyticsSdkSendEvent::LevelLoaded(currentLevelId);
  }
  SubscribeLevel(level);
}

void AnalyticsInit::SubscribeLevel(const std::shared_ptr<Level>& level) {
  if (!level) return;
  levelSubscriptions += level->OnReload.Attach([this](const std::vector<FlaskPtr>&) {
    AttributionSendEvent::ButtonRestart();
    AnalyticsSdkSendEvent::ButtonRestart(currentLevelId);
  });
  levelSubscriptions += level->OnUndoStep.Attach([this](const std::vector<FlaskPtr>&) {
    AttributionSendEvent::ButtonUndo();
    AnalyticsSdkSendEvent::ButtonUndo(currentLevelId);
  });
  levelSubscriptions += level->OnMoveWater.Attach([this](const FlaskPtr&, const FlaskPtr&) { ++transfusionCount; });
  levelSubscriptions += level->OnExtraFlaskAdded.Attach([this](const FlaskPtr&) { OnExtraFlaskAdded(); });
}

void AnalyticsInit::UnsubscribeLevel() {
  levelSubscriptions.Clear();
  currentLevel.reset();
}

void AnalyticsInit::OnExtraFlaskAdded() {
  AttributionSendEvent::ButtonExtraBottle();
  AnalyticsSdkSendEvent::ButtonExtraBottle(currentLevelId);
}

void AnalyticsInit::OnLevelCompleted(int id, const std::shared_ptr<Level>& /*level*/) {
  // Set before OnLevelFinished, whose statistics carry this flag. It stays true until the next
  // load, so a pause after the win still reports the level as finished.
  isLevelFinished = true;
  AttributionSendEvent::LevelMilestoneCompleted(id);
  AnalyticsSdkSendEvent::LevelMilestoneCompleted(id);
  OnLevelFinished();
}

void AnalyticsInit::OnLevelFinished() {
  AttributionSendEvent::LevelCompleted();
  AnalyticsSdkSendEvent::LevelCompleted(currentLevelId);
  SendGameStats();
}

void AnalyticsInit::OnMenuShowed() {
  AttributionSendEvent::ButtonMenu();
  AnalyticsSdkSendEvent::ButtonMenu(currentLevelId);
}

int AnalyticsInit::SecondsSinceStart() const {
  const std::chrono::duration<double> spent = clock.UtcNow() - startLevelTime;
  // Rounds to the nearest second, halves up: 12.5 s gives 13. A clock set back during play would
  // make the difference negative, which becomes 0.
  return static_cast<int>(std::lround(std::max(0.0, spent.count())));
}

void AnalyticsInit::SendGameStats() {
  const int timeSpent = SecondsSinceStart();
  AttributionSendEvent::GameStats(timeSpent, transfusionCount, isLevelFinished);
  AnalyticsSdkSendEvent::GameStats(currentLevelId, timeSpent, transfusionCount, isLevelFinished);
}

void AnalyticsInit::RestartCounters() {
  startLevelTime = clock.UtcNow();
  transfusionCount = 0;
}

void AnalyticsInit::OnApplicationPause(bool paused) {
  // The resume a platform announces at start is no return from the background. Our frame loop
  // announces none, so a first call that is a pause is the player's and is reported.
  if (!isOnStartPauseCalled) {
    isOnStartPauseCalled = true;
    if (!paused) return;
  }
  if (AdShowing()) return;
  if (paused) {
    // Sending comes before the restart, so the statistics cover play up to the pause.
    SendGameStats();
    RestartCounters();
  } else {
    // Here the restart comes first, which keeps the time away out of the statistics: 40 s of play
    // and 300 s in the background give 40 on the pause and about 0 on the resume.
    RestartCounters();
    SendGameStats();
    if (!AdShowing()) AttributionSendEvent::ReturnFromBackground();
  }
}

void AnalyticsInit::OnApplicationQuit() { SendGameStats(); }

Engine::Routine AnalyticsInit::CoPushOpened() {
  if (!notificationManager) co_return;
  NotificationManager* notifications = notificationManager;
  // The click flag is read only after this wait, once the manager reports itself initialised.
  Engine::WaitUntil initialized{[notifications] { return notifications->IsInitialized(); }};
  co_await initialized;
  DevLog::Log(DebugLogType::Analytics,
              std::string("NotificationManager IsPushClicked: ") + (notifications->IsPushClicked() ? "True" : "False"));
  if (notifications->IsPushClicked()) AttributionSendEvent::PushOpened();
}

}  // namespace Lumivar
