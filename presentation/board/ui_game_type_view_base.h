// UIGameTypeViewBase: the board of one game type as the game screen sees it: shown with
// Enter, hidden with Exit, and reporting a won level once through OnLevelFinished.
#pragma once

#include "common/event.h"
#include "flow/game_type.h"
#include "flow/ui_base.h"

namespace Lumivar {

class UIGameTypeViewBase : public UIBase {
 public:
  Common::Event<> OnLevelFinished;
  GameType gameType = GameType::Standart;

  GameType GetGameType() const { return gameType; }
  virtual void Enter() = 0;
  virtual void Exit() = 0;

  std::string TypeName() const override { return "UIGameTypeViewBase"; }
};

}  // namespace Lumivar
