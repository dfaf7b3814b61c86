/*
 * Adds the level title and the tutorial to the flask board. Each override runs the base first,
 * then passes the outcome to the tutorial handler, so the active step sees the board as it stands
 * after the change. A win reaches the handler through the OnLevelFinished subscription, held from
 * Enter to Exit.
 */
#include "presentation/board/ui_standart_game_type_view.h"

#include <string>

#include "flow/config/constants.h"
#include "localization/localization_manager.h"

namespace Lumivar {

void UIStandartGameTypeView::Enter() {
  // Attached before the base enters, so a win reported during that call already hides the step.
  tutorialFinished = OnLevelFinished.Attach([this] { DisableTutorial(); });
  UIFlaskGameTypeViewBase::Enter();
}

void UIStandartGameTypeView::Exit() {
  UIFlaskGameTypeViewBase::Exit();
  tutorialFinished.Reset();
}

void UIStandartGameTypeView::OnLevelLoaded(int id, const LevelPtr& level) {
  // While this is set, UpdateFlasks keeps the new level's views from the step still active from
  // the previous level; SetData below picks the right step.
  loadingLevel = true;
  UIFlaskGameTypeViewBase::OnLevelLoaded(id, level);
  loadingLevel = false;
  const int number = LevelsController ? LevelsController->GlobalLevelId() : id;
  if (auto* text = levelText.Get())
    text->SetText(LocalizationManager::GetTranslate(Constants::LEVEL_TRANSLATION_KEY) + " " + std::to_string(number));
  UIStandartTutorialHandler* handler = tutorialHandler.Get();
  if (!handler || !LevelsController) return;
  // No level, a completed tutorial or a level already finished leaves every step hidden.
  if (!level || LevelsController->IsTutorialCompleted() || isLevelFinished)
    handler->DisableAll();
  else
    handler->SetData(FlaskViews(), LevelsController->TutorialLevelIndex());
}

void UIStandartGameTypeView::OnFlaskClicked(UIFlask& flask) {
  UIFlaskGameTypeViewBase::OnFlaskClicked(flask);
  UIStandartTutorialHandler* handler = tutorialHandler.Get();
  // Read after the base call, which may have ended the level and cleared the step.
  if (!handler || !handler->CurrentTutorial() || !LevelsController || LevelsController->IsTutorialCompleted()) return;
  // Only the board's own views: the base ignores taps on views of another board.
  if (ViewOf(flask.Flask()) != &flask) return;
  handler->OnFlaskClicked(flask);
  // The tap goes first, then the selection it left, which is null when no flask is lifted.
  handler->OnBoardChanged(SelectedFlask());
}

void UIStandartGameTypeView::OnFlaskReturned(UIFlask& dest) {
  UIFlaskGameTypeViewBase::OnFlaskReturned(dest);
  // A win has disabled the step by now; another board's return is none of ours.
  UIStandartTutorialHandler* handler = tutorialHandler.Get();
  if (!handler || !handler->CurrentTutorial() || ViewOf(dest.Flask()) != &dest) return;
  handler->OnBoardChanged(SelectedFlask());
}

void UIStandartGameTypeView::UpdateFlasks(const std::vector<FlaskPtr>& data) {
  UIFlaskGameTypeViewBase::UpdateFlasks(data);
  // Needed when the same level is rebuilt, because the step's old flask views have been discarded.
  if (UIStandartTutorialHandler* handler = tutorialHandler.Get(); handler && !loadingLevel)
    handler->OnFlasksRebuilt(FlaskViews());
}

const StandartTutorial* UIStandartGameTypeView::ActiveTutorial() const {
  const UIStandartTutorialHandler* handler = tutorialHandler.Get();
  return handler ? handler->CurrentTutorial() : nullptr;
}

std::string UIStandartGameTypeView::TutorialText() const {
  const StandartTutorial* step = ActiveTutorial();
  return step ? step->VisibleText() : std::string();
}

void UIStandartGameTypeView::DisableTutorial() {
  if (UIStandartTutorialHandler* handler = tutorialHandler.Get()) handler->DisableAll();
}

}  // namespace Lumivar
