/*
 * Connects a small panel's buttons to a number field, whose value is stepped up or down or passed
 * as a level id to the levels controller the game currently uses. Buttons that are not set are
 * skipped.
 */
#include "kitty/screens/kitty_debug_view.h"

#include <charconv>

#include "engine/input/input_system.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "flow/game_controller.h"

namespace Lumivar {

void KittyDebugView::Initialize(GameController* game, KittyQuestController* kitty, UIState* view) {
  gameController = game;
  kittyQuestController = kitty;
  gameView = view;
  if (auto* button = openMenuButton.Get()) button->SetActive(false);
}

void KittyDebugView::OnStart() {
  UIBase::OnStart();
  auto wire = [this](Engine::Button* button, std::function<void()> action) {
    if (button) subscriptions += button->onClick.Attach(std::move(action));
  };
  wire(loadButton.Get(), [this] { OnLoadLevelClicked(); });
  wire(closeButton.Get(), [this] { OnCloseClicked(); });
  wire(lessButton.Get(), [this] { Step(-1); });
  wire(moreButton.Get(), [this] { Step(1); });
  if constexpr (ACCESS_ENABLED) {
    subscriptions += GetScene().System<Engine::InputSystem>().OnKey.Attach([this](const Engine::KeyEvent& event) {
      // Only the key press counts; acting on the release too would close the panel again at once.
      if (!event.down || event.key != KEY_F9) return;
      if (IsShown())
        OnCloseClicked();
      else
        OnOpenClicked();
    });
  }
}

void KittyDebugView::Step(int delta) {
  Engine::Text* field = levelIndexInputField.Get();
  if (!field) return;
  // Stays 0 when the field holds no leading number, so a step up from empty text gives 1. The
  // result is kept at 1 or more, since LoadWithGlobalId ignores lower ids.
  int value = 0;
  std::from_chars(field->text.data(), field->text.data() + field->text.size(), value);
  field->SetText(std::to_string(std::max(1, value + delta)));
}

void KittyDebugView::OnLoadLevelClicked() {
  const Engine::Text* field = levelIndexInputField.Get();
  if (!field || !gameController) return;
  const std::string& text = field->text;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12a" is refused here, though Step would read it as 12.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return;
  if (ILevelsController* levels = gameController->CurrentLevelsController()) levels->LoadWithGlobalId(value);
}

}  // namespace Lumivar
