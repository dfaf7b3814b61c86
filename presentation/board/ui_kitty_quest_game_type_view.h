// UIKittyQuestGameTypeView: the Kitty quest's board. It plays like the standard board; the
// Kitty progress bar it will keep in step joins it with the bar.
#pragma once

#include "presentation/board/ui_flask_game_type_view_base.h"

namespace Lumivar {

class UIKittyQuestGameTypeView : public UIFlaskGameTypeViewBase {
 public:
  UIKittyQuestGameTypeView() { gameType = GameType::KittyQuest; }

  void Enter() override { UIFlaskGameTypeViewBase::Enter(); }
  void UpdateFlasks(const std::vector<FlaskPtr>& flasks) override { UIFlaskGameTypeViewBase::UpdateFlasks(flasks); }

  std::string TypeName() const override { return "UIKittyQuestGameTypeView"; }
};

}  // namespace Lumivar
