// DebugView: the developer panel. It names the backend server the build talks to (stored
// under "debug.dev.server") and shows where the player stands.
//
// Contract:
// - Initialize keeps its references, writes the stored server's name into currentServerText
//   and hides openMenuButton (the panel is never one tap away for a player).
// - Development builds (DevLog::Enabled) open and close the panel with F12 or the backquote
//   key and open it with three quick taps on the hidden tap area; release builds do neither
//   and keep the hidden tap area switched off.
// - Its server button steps through the servers (Production after Dev2), storing each choice;
//   the backend reads it at the next start.
// - A stored server outside the known ones reads as Production, with a logged warning.
#pragma once

#include <string>

#include "common/event.h"
#include "engine/core/preferences.h"
#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/devlog/dev_log.h"
#include "flow/ui_base.h"

namespace Lumivar {

class AchievementManager;
class GameController;
class UIState;

class DebugView : public UIBase {
 public:
  enum class DebugServer { Production = 0, Qa1 = 1, Qa2 = 2, Staging1 = 3, Dev1 = 4, Dev2 = 5 };

  static constexpr bool ACCESS_ENABLED = DevLog::Enabled;
  static constexpr std::int32_t KEY_BACKQUOTE = '`';       // SDL keycode
  static constexpr std::int32_t KEY_F12 = 69 | (1 << 30);  // SDL keycode of F12
  static constexpr int HIDDEN_TAPS_TO_OPEN = 3;
  static constexpr double HIDDEN_TAPS_WINDOW = 1.5;  // seconds from first to last tap

  explicit DebugView(Engine::IPreferences& preferences) : preferences(preferences) {}

  static DebugServer Server(const Engine::IPreferences& preferences);
  // Stored and flushed at once.
  static void SetServer(Engine::IPreferences& preferences, DebugServer server);

  void Initialize(GameController* gameController, AchievementManager* achievementManager, UIState* gameView);
  void OnOpenClicked();
  void OnCloseClicked();
  void OnNextServerClicked();

  Engine::Handle<Engine::Node> openMenuButton;
  Engine::Handle<Engine::Text> currentServerText;
  Engine::Handle<Engine::Text> stateText;  // game type and level, refreshed on open
  Engine::Handle<Engine::Button> closeButton;
  Engine::Handle<Engine::Button> nextServerButton;
  Engine::Handle<Engine::Button> hiddenTapArea;

  std::string TypeName() const override { return "DebugView"; }

 protected:
  void OnCreated() override;

 private:
  void OnKey(std::int32_t key, bool down);
  void OnHiddenTap();
  void RefreshTexts();

  Engine::IPreferences& preferences;
  GameController* gameController = nullptr;
  AchievementManager* achievementManager = nullptr;
  UIState* gameView = nullptr;
  int hiddenTaps = 0;
  double firstHiddenTapTime = 0;
  Common::Subscriptions subscriptions;
};

const char* ToString(DebugView::DebugServer server);

}  // namespace Lumivar
