// UIStandartGameTypeView: the board of the standard game. On each loaded level the title
// reads the translation of "level" and the level number ("Level 12"). The tutorial's hooks
// join it with the tutorial.
#pragma once

#include "engine/ui/text.h"
#include "presentation/board/ui_flask_game_type_view_base.h"

namespace Lumivar {

class UIStandartGameTypeView : public UIFlaskGameTypeViewBase {
 public:
  Engine::Handle<Engine::Text> levelText;

  void OnLevelLoaded(int id, const LevelPtr& level) override;
  std::string TypeName() const override { return "UIStandartGameTypeView"; }
};

}  // namespace Lumivar
