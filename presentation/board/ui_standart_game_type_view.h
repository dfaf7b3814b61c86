// UIStandartGameTypeView: the board of the standard game. On each loaded level the title
// reads the translation of "level" and the level number ("Level 12"), and the tutorial step of
// the preset in play is enabled with the board's flask views (every step is hidden once the
// tutorial is completed). A won level hides its step; taps the board accepts reach the active
// step after the board has handled them, and the step hears when the board settles (after such
// a tap, and when a pour is back) so its hints follow the play; a rebuild of the same level
// (undo, restart, the extra flask) hands the step the new views.
#pragma once

#include <string>

#include "common/event.h"
#include "engine/ui/text.h"
#include "presentation/board/ui_flask_game_type_view_base.h"
#include "presentation/board/ui_standart_tutorial_handler.h"

namespace Lumivar {

class UIStandartGameTypeView : public UIFlaskGameTypeViewBase {
 public:
  Engine::Handle<Engine::Text> levelText;
  Engine::Handle<UIStandartTutorialHandler> tutorialHandler;

  void Enter() override;
  void Exit() override;
  void OnLevelLoaded(int id, const LevelPtr& level) override;
  void OnFlaskClicked(UIFlask& flask) override;
  void OnFlaskReturned(UIFlask& dest) override;
  void UpdateFlasks(const std::vector<FlaskPtr>& data) override;

  // Read-outs: the step showing now (none outside the tutorial) and its caption, empty when
  // no caption shows.
  const StandartTutorial* ActiveTutorial() const;
  std::string TutorialText() const;

  std::string TypeName() const override { return "UIStandartGameTypeView"; }

 private:
  void DisableTutorial();

  Common::Subscription tutorialFinished;
  // A level load builds the board before its step is chosen.
  bool loadingLevel = false;
};

}  // namespace Lumivar
