/*
 * Decides what follows a won level and, when no detour is due, shows the result. Enter runs again
 * each time the player comes back from the rating, achievement or kitty quest view, so the lock
 * flags record which step of the same win is already done and keep the level from being completed
 * twice. The next button and the confirm keys both end in OnNextButtonClick, which loads the next
 * level and leaves. Initialize has to supply the controllers before the first Enter.
 */
#include "presentation/ui_finish_view.h"

#include "achievements/achievement_manager.h"
#include "engine/input/input_system.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "flow/config/config.h"
#include "flow/config/constants.h"
#include "flow/devlog/dev_log.h"
#include "flow/game_controller.h"
#include "kitty/kitty_quest_controller.h"
#include "localization/localization_manager.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {
namespace {
// SDL keycodes.
constexpr std::int32_t KEY_RETURN = 13;
constexpr std::int32_t KEY_SPACE = 32;
constexpr std::int32_t KEY_KEYPAD_ENTER = 0x40000058;
constexpr float BADGE_POP_DELAY = 0.6f;
constexpr const char* NO_VALUE = "\u2013";
constexpr float BADGE_POP_TIME = 0.4f;
}  // namespace

void UIFinishView::Initialize(GameController& game, KittyQuestController& kitty, AchievementManager& achievements) {
  gameController = &game;
  kittyQuestController = &kitty;
  achievementManager = &achievements;
}

void UIFinishView::OnStart() {
  UIState::OnStart();
  if (auto* button = nextButton.Get()) {
    nextClicks = button->onClick.Attach([this] {
      SoundController::Play(Sound::SYSTEM_BUTTON);
      OnNextButtonClick();
    });
  }
  // This listener isn't removed when another state takes over, so OnKey itself checks that the
  // screen is current.
  keys = GetScene().System<Engine::InputSystem>().OnKey.Attach([this](const Engine::KeyEvent& event) {
    if (event.down) OnKey(event.key);
  });
}

ILevelsController* UIFinishView::LevelsController() const {
  return gameController ? gameController->CurrentLevelsController() : nullptr;
}

bool UIFinishView::IsCurrent() const { return stateMachine && stateMachine->CurrentState() == this; }

void UIFinishView::ChangeState(UIViews view) {
  if (stateMachine) stateMachine->ChangeState(view);
}

bool UIFinishView::HasPassedAchievements() const {
  return achievementManager && !achievementManager->PassedAchievements().empty();
}

void UIFinishView::Enter() {
  UIState::Enter();
  // Checked before the game type, because EnterKittyQuest has already switched it to Standart:
  // going on would complete a standard level nobody played. The flag stays set while passed
  // achievements remain, so each return lands here again until the list is empty and the game can
  // open.
  if (isLockedByKittyFinished) {
    if (!HasPassedAchievements()) {
      isLockedByKittyFinished = false;
      ChangeState(UIViews::Game);
    } else {
      ChangeState(UIViews::Achievement);
    }
    return;
  }
  // Without a game controller the type is Unknown, which only logs an error and leaves the state
  // unchanged.
  const GameType type = gameController ? gameController->GetGameType() : GameType::Unknown;
  if (type == GameType::KittyQuest) {
    EnterKittyQuest();
  } else if (type == GameType::Standart) {
    EnterStandart();
  } else {
    DevLog::LogError("UNKNOWN GAME TYPE");
  }
}

void UIFinishView::EnterKittyQuest() {
  // Second visit of the same win: the first one completed the level and showed the quest view, so
  // this one only clears the flag and returns to the game.
  if (isLockedByKittyFilling) {
    isLockedByKittyFilling = false;
    ChangeState(UIViews::Game);
    return;
  }
  if (auto* controller = LevelsController()) controller->CompleteCurrentLevel();
  // Needs no null check: this path is reached only with a game controller, and Initialize sets all
  // three pointers together.
  kittyQuestController->SetFourDaysActivePopUpShowed();
  kittyQuestController->SetThreeDaysInactivePopUpShowed();
  if (kittyQuestController->IsTodayCompleted()) {
    gameController->SetGameType(GameType::Standart);
    isLockedByKittyFinished = true;
  } else {
    isLockedByKittyFilling = true;
  }
  ChangeState(UIViews::KittyQuest);
}

void UIFinishView::EnterStandart() {
  ILevelsController* controller = LevelsController();
  if (!controller) return;
  // Either lock means a return from a detour within the same win, whose level is already
  // completed.
  if (!isLockedByAchievement && !isLockedByRateUs) {
    controller->CompleteCurrentLevel();
    DevLog::Log("Complete");
  }
  // Read after the completion, so it is the level to come: if it is 10, the rating check compares
  // 10 and the result names level 9.
  const int next = controller->GlobalLevelId();
  if (next == Config::RateUsLevelNumber && Config::IsRateUsEnabled && !isLockedByRateUs) {
    // Set before leaving; on return the level number still matches, and without the lock the
    // rating view would open again and again.
    isLockedByRateUs = true;
    ChangeState(UIViews::Rate);
    return;
  }
  // The rate-us lock lasts the whole win: a return from the achievement screen would
  // otherwise find it cleared and ask for a rating a second time.
  if (HasPassedAchievements()) {
    isLockedByAchievement = true;
    ChangeState(UIViews::Achievement);
    return;
  }
  // Released only here, where the result is finally shown, so the next win completes its own level
  // and may make its own detours.
  isLockedByRateUs = false;
  isLockedByAchievement = false;
  ShowResult(next - 1, controller->LastResult());
  if (auto* anim = defaultAnim.Get()) {
    anim->Reset();
    anim->Show();
    anim->Play();
  }
  SoundController::Play(Sound::LEVEL_COMPLETE);
}

void UIFinishView::ShowResult(int levelNumber, const std::optional<LevelResult>& result) {
  const auto put = [](const Engine::Handle<Engine::Text>& handle, std::string value) {
    if (auto* text = handle.Get()) text->SetText(std::move(value));
  };
  put(levelText,
      LocalizationManager::GetTranslate(Constants::LEVEL_TRANSLATION_KEY) + " " + std::to_string(levelNumber));
  // A controller that keeps no results leaves a dash rather than a made-up number.
  const auto number = [&result](int value) { return result ? std::to_string(value) : std::string(NO_VALUE); };
  put(movesText, number(result ? result->moves : 0));
  put(undosText, number(result ? result->undosLeft : 0));
  put(bestText, number(result ? result->Best() : 0));
  const bool newBest = result && result->IsNewBest();
  if (auto* best = bestText.Get()) {
    // Remembers the authored colour once, before the first overwrite, so a later result that is no
    // record gets it back.
    if (!bestColor) bestColor = best->color;
    best->color = newBest ? newBestColor : *bestColor;
  }
  Engine::Node* badge = newBestBadge.Get();
  if (!badge) return;
  auto& tweens = Engine::TweenManager::Of(GetScene());
  // Stops a pop left over from an earlier win, which would otherwise go on scaling the badge
  // against the new one.
  tweens.Kill(badge);
  badge->SetActive(newBest);
  if (!badge->ActiveSelf()) return;
  // Lands once the title has popped.
  badge->Rect().localScale = {0, 0};
  // Starts after 0.6 s and settles at 1.0 s, overshooting full size on the way.
  Engine::Tweens::Scale(*badge, 1.0f, BADGE_POP_TIME).SetDelay(BADGE_POP_DELAY).SetEase(Engine::Ease::OutBack);
}

void UIFinishView::Exit() {
  UIState::Exit();
  if (auto* anim = defaultAnim.Get()) anim->Hide();
}

void UIFinishView::OnNextButtonClick() {
  // Ignores a further click once the state has changed; it would load yet another level.
  if (!IsCurrent()) return;
  if (auto* anim = defaultAnim.Get()) anim->Hide();
  if (auto* controller = LevelsController()) controller->LoadNextLevel();
  const bool fourDaysActive = kittyQuestController && kittyQuestController->IsFourDaysActive;
  ChangeState(fourDaysActive ? UIViews::KittyQuest : UIViews::Game);
}

void UIFinishView::OnKey(std::int32_t key) {
  // Keys count only while the result animation is shown, so with no animation wired only the
  // button works.
  if (!IsCurrent() || !defaultAnim || !defaultAnim->IsShown()) return;
  if (key == KEY_RETURN || key == KEY_SPACE || key == KEY_KEYPAD_ENTER) {
    SoundController::Play(Sound::SYSTEM_BUTTON);
    OnNextButtonClick();
  }
}

}  // namespace Lumivar
