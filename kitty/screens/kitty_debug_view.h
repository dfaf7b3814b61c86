// KittyDebugView: the developer panel of the Kitty quest — jump to a position of the day's
// set. Its opening button is switched off by Initialize, so players never reach it; in
// development builds F9 opens and closes it. The number is typed with the panel's − and +
// buttons (or set in the field by code); text that is not a number changes nothing.
#pragma once

#include "common/event.h"
#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/devlog/dev_log.h"
#include "flow/ui_base.h"

namespace Lumivar {

class GameController;
class KittyQuestController;
class UIState;

class KittyDebugView : public UIBase {
 public:
  static constexpr bool ACCESS_ENABLED = DevLog::Enabled;
  static constexpr std::int32_t KEY_F9 = 66 | (1 << 30);  // SDL keycode of F9

  Engine::Handle<Engine::Node> openMenuButton;
  Engine::Handle<Engine::Text> levelIndexInputField;
  Engine::Handle<Engine::Button> loadButton, closeButton, lessButton, moreButton;

  void Initialize(GameController* gameController, KittyQuestController* kittyQuestController, UIState* gameView);
  void OnOpenClicked() { Show(); }
  void OnCloseClicked() { Hide(); }
  void OnLoadLevelClicked();
  void Step(int delta);

  void OnStart() override;
  std::string TypeName() const override { return "KittyDebugView"; }

 private:
  GameController* gameController = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  UIState* gameView = nullptr;
  Common::Subscriptions subscriptions;
};

}  // namespace Lumivar
