/*
 * Runs the developer panel: opens and closes it, steps the stored server and writes the texts. The
 * key handler is attached in OnCreated and the button handlers in Initialize; both ways of opening
 * go through OnOpenClicked, which refreshes the texts before showing. The chosen server is kept in
 * the preferences, not in a field, so the text and the next step both start from what is stored.
 */
#include "flow/debug_view.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/config/constants.h"
#include "flow/game_controller.h"

namespace Lumivar {

const char* ToString(DebugView::DebugServer server) {
  using S = DebugView::DebugServer;
  switch (server) {
    case S::Production:
      return "Production";
    case S::Qa1:
      return "Qa1";
    case S::Qa2:
      return "Qa2";
    case S::Staging1:
      return "Staging1";
    case S::Dev1:
      return "Dev1";
    case S::Dev2:
      return "Dev2";
  }
  return "Production";
}

DebugView::DebugServer DebugView::Server(const Engine::IPreferences& preferences) {
  const std::int64_t stored = preferences.GetInt(Constants::DEBUG_DEV_SERVER_KEY, 0);
  // Dev2 must stay the last enumerator, here and in OnNextServerClicked. A stored 6 or -1 falls
  // outside 0 to 5 and is read as Production; the stored number itself is left as it is.
  if (stored < 0 || stored > static_cast<std::int64_t>(DebugServer::Dev2)) {
    Engine::Log::Warning("Stored debug server {} is not a known server; read as Production", stored);
    return DebugServer::Production;
  }
  return static_cast<DebugServer>(stored);
}

void DebugView::SetServer(Engine::IPreferences& preferences, DebugServer server) {
  preferences.SetInt(Constants::DEBUG_DEV_SERVER_KEY, static_cast<std::int64_t>(server));
  preferences.Save();
}

void DebugView::OnCreated() {
  if constexpr (ACCESS_ENABLED) {
    subscriptions += GetScene().System<Engine::InputSystem>().OnKey.Attach(
        [this](const Engine::KeyEvent& event) { OnKey(event.key, event.down); });
  }
}

// Call once: a second call would attach the handlers again, and one tap on the server name would
// then step twice.
void DebugView::Initialize(GameController* game, AchievementManager* achievements, UIState* view) {
  gameController = game;
  achievementManager = achievements;
  gameView = view;
  RefreshTexts();
  if (Engine::Node* button = openMenuButton.Get()) button->SetActive(false);
  if (Engine::Button* area = hiddenTapArea.Get()) {
    if constexpr (ACCESS_ENABLED) {
      subscriptions += area->onClick.Attach([this] { OnHiddenTap(); });
    } else {
      area->GetNode()->SetActive(false);
    }
  }
  if (Engine::Button* close = closeButton.Get()) subscriptions += close->onClick.Attach([this] { OnCloseClicked(); });
  if (Engine::Button* next = nextServerButton.Get()) {
    subscriptions += next->onClick.Attach([this] { OnNextServerClicked(); });
  }
}

void DebugView::OnOpenClicked() {
  RefreshTexts();
  Show();
}

void DebugView::OnCloseClicked() { Hide(); }

void DebugView::OnNextServerClicked() {
  constexpr int COUNT = static_cast<int>(DebugServer::Dev2) + 1;
  // The remainder wraps the step: Dev2 is 5 and COUNT is 6, so (5 + 1) % 6 gives 0, Production.
  SetServer(preferences, static_cast<DebugServer>((static_cast<int>(Server(preferences)) + 1) % COUNT));
  RefreshTexts();
}

void DebugView::OnKey(std::int32_t key, bool down) {
  if (!down || (key != KEY_F12 && key != KEY_BACKQUOTE)) return;
  if (IsShown())
    OnCloseClicked();
  else
    OnOpenClicked();
}

void DebugView::OnHiddenTap() {
  const double now = GetScene().Time().unscaledTime;
  // The window runs from the first tap. Taps at 0.0, 0.7 and 1.4 s open the panel; with taps at
  // 0.0, 1.0 and 1.6 s the third comes after 1.5 s and becomes the first of a new count.
  if (hiddenTaps == 0 || now - firstHiddenTapTime > HIDDEN_TAPS_WINDOW) {
    hiddenTaps = 0;
    firstHiddenTapTime = now;
  }
  if (++hiddenTaps < HIDDEN_TAPS_TO_OPEN) return;
  hiddenTaps = 0;
  OnOpenClicked();
}

void DebugView::RefreshTexts() {
  if (Engine::Text* text = currentServerText.Get()) text->SetText(ToString(Server(preferences)));
  Engine::Text* state = stateText.Get();
  // A key can open the panel before Initialize has set the game controller; the state line then
  // keeps its text.
  if (!state || !gameController) return;
  const ILevelsController* levels = gameController->CurrentLevelsController();
  state->SetText(
      fmt::format("{} · level {}", ToString(gameController->GetGameType()), levels ? levels->GlobalLevelId() : 0));
}

}  // namespace Lumivar
