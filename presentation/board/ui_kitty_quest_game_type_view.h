// UIKittyQuestGameTypeView: the Kitty quest's board. It plays like the standard board and
// keeps the Kitty progress bar above it in step: on entering and after every rebuild the bar
// shows the levels of the day's set done so far (the controller's position, 0 to 10).
#pragma once

#include "flow/config/kitty_config.h"
#include "presentation/board/ui_flask_game_type_view_base.h"

namespace Lumivar {

// What the board needs of the progress bar (the bar itself lives with the Kitty screens).
class IKittyProgressBar {
 public:
  virtual ~IKittyProgressBar() = default;
  virtual void SetData(int value, int min, int max) = 0;
};

class UIKittyQuestGameTypeView : public UIFlaskGameTypeViewBase {
 public:
  UIKittyQuestGameTypeView() { gameType = GameType::KittyQuest; }

  IKittyProgressBar* progressBar = nullptr;

  void Enter() override {
    UIFlaskGameTypeViewBase::Enter();
    UpdateProgressBar();
  }
  void UpdateFlasks(const std::vector<FlaskPtr>& flasks) override {
    UIFlaskGameTypeViewBase::UpdateFlasks(flasks);
    UpdateProgressBar();
  }

  std::string TypeName() const override { return "UIKittyQuestGameTypeView"; }

 private:
  void UpdateProgressBar() {
    if (progressBar && LevelsController)
      progressBar->SetData(LevelsController->CurrentLevelId(), 0, KittyConfig::LEVELS_COUNT_TO_WIN);
  }
};

}  // namespace Lumivar
