/*
 * Arms a one-time restart hint from events and a single coroutine. Initialize has to run first,
 * because it attaches the handlers. Screen, profile and level events set the flags that say
 * whether time counts, and flask taps refill currentCooldownTime and start Countdown. Countdown
 * ends in ShowHint, which stores the flag and detaches every handler.
 */
#include "presentation/hints/hints_init.h"

#include <functional>

#include "achievements/screens/ui_profile_view.h"
#include "engine/scene/scene.h"
#include "flow/config/config.h"
#include "flow/config/constants.h"
#include "flow/devlog/dev_log.h"
#include "flow/ui_controller.h"
#include "presentation/board/ui_flask.h"

namespace Lumivar {
namespace {

// Frame times are floats: 300 steps of 1/60 s must count as the full 5 s.
constexpr double COUNTDOWN_EPSILON = 1e-4;

// The same as id >= the start level for whole numbers: with a start of 10, 9 fails and 10 passes.
bool IsHintLevel(int globalLevelId) { return globalLevelId > Config::USE_RELOAD_IF_STUCK_HINT_START_SHOWING_LEVEL - 1; }

}  // namespace

void HintsInit::Initialize(UIHintsView& view, UIController& controller, ILevelsControllerOf<Level>& levels,
                           Engine::Node* restartButton) {
  hintsView = Engine::HandleOf(view);
  uiController = &controller;
  levelsController = &levels;
  restartButtonTransform = restartButton ? restartButton->GetHandle() : Engine::Handle<Engine::Node>();
  // Drops handlers from an earlier Initialize, so a second call does not attach them twice.
  Unsubscribe();

  isReloadHintShowed = preferences.GetInt(Constants::IS_USE_RELOAD_IF_STUCK_HINT_SHOWED, 0) == 1;
  if (isReloadHintShowed) return;

  subscriptions += UIProfileView::OnShow.Attach([this] { OnProfileShown(); });
  subscriptions += UIProfileView::OnHide.Attach([this] { OnProfileHidden(); });

  // The handler below hears only later changes, so the screen already open has to be read here.
  const UIState* current = controller.CurrentState();
  isGameScreen = current && current->State() == UIViews::Game;
  if (IsHintLevel(levels.GlobalLevelId())) {
    isInitialized = true;
  } else {
    // Held apart from the other subscriptions so that it can be dropped alone once the level
    // condition is met.
    levelLoaded = levels.OnLevelLoaded().Attach([this](int number, const LevelPtr&) { OnLevelLoaded(number); });
  }

  subscriptions += controller.OnStateChanged().Attach([this](UIState* state) { OnStateChanged(state); });
  subscriptions += UIFlask::OnClick.Attach([this](UIFlask&) { OnFlaskClicked(); });
}

void HintsInit::OnLevelLoaded(int number) {
  if (!IsHintLevel(number)) return;
  isInitialized = true;
  levelLoaded.Reset();
}

void HintsInit::OnStateChanged(const UIState* state) { isGameScreen = state && state->State() == UIViews::Game; }

bool HintsInit::IsCovered() const {
  const UIHintsView* view = hintsView.Get();
  return view && view->IsCovered();
}

void HintsInit::OnProfileShown() { isProfileOpen = true; }

void HintsInit::OnProfileHidden() {
  isProfileOpen = false;
  // Refills the time without starting a countdown: one already running picks the value up on its
  // next pass.
  currentCooldownTime = Config::USE_RELOAD_IF_STUCK_HINT_SHOW_TIME;
}

void HintsInit::OnFlaskClicked() {
  if (isReloadHintShowed || !isInitialized) return;
  if (!isFlaskClicked) {
    // One tap may be a look around; the second shows the player is playing.
    isFlaskClicked = true;
    return;
  }
  currentCooldownTime = Config::USE_RELOAD_IF_STUCK_HINT_SHOW_TIME;
  // The time is set before the routine starts, since at 0 its loop would be skipped. A running
  // countdown is only refilled; a second one would drain the same time twice as fast.
  if (!IsRoutineRunning(timer) && IsActiveAndEnabled()) {
    isTimerStarted = true;
    timer = StartRoutine(Countdown());
  }
}

Engine::Routine HintsInit::Countdown() {
  const std::function<bool()> counting = [this] { return IsCounting(); };
  while (currentCooldownTime > COUNTDOWN_EPSILON) {
    // Checked on each pass, so leaving the game screen with 2 s left holds the time at 2 s.
    co_await Engine::WaitUntil{counting};
    currentCooldownTime -= GetScene().Time().smoothDeltaTime;
    co_await Engine::WaitFrame{};
  }
  // The last counted frame may have been the game screen's last: show only where it counts.
  co_await Engine::WaitUntil{counting};
  if (!isReloadHintShowed) ShowHint();
}

void HintsInit::ShowHint() {
  // Set and stored even when the view is gone, so the hint is then spent without having been seen.
  isReloadHintShowed = true;
  if (UIHintsView* view = hintsView.Get()) {
    view->Show(Constants::USE_RELOAD_IF_STUCK_HINT_KEY, HintPointerPosition::Left, HINT_DISPLAY_TIME,
               restartButtonTransform.Get());
  }
  preferences.SetInt(Constants::IS_USE_RELOAD_IF_STUCK_HINT_SHOWED, 1);
  preferences.Save();
  DevLog::Log(DebugLogType::Game, "Restart hint shown");
  Unsubscribe();
}

void HintsInit::Unsubscribe() {
  subscriptions.Clear();
  levelLoaded.Reset();
}

}  // namespace Lumivar
