/*
 * Holds what the quest's pop-ups share: the closing callback, the OK button, the collecting of
 * visible text and the kitty helpers. Enter stores the callback before Show, since a story may end
 * while Show is still running.
 */
#include "kitty/screens/ui_kitty_pop_up.h"

#include "engine/render/text_layout.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace Lumivar {

void UIKittyPopUp::Enter(std::function<void()> onPopUpClosed) {
  OnPopUpClosed = std::move(onPopUpClosed);
  Show();
}

void UIKittyPopUp::InvokeOnClosed() {
  // The member is emptied before the call, so the callback may Enter this pop-up again without its
  // new callback being lost.
  auto callback = std::exchange(OnPopUpClosed, nullptr);
  if (callback) callback();
}

void UIKittyPopUp::OnOkButtonClicked() {
  Hide();
  InvokeOnClosed();
}

namespace {
// A button's label says what the button does, not what the pop-up tells.
bool InButton(const Engine::Node& node, const Engine::Node& root) {
  // The walk stops below root, so a button on the root itself does not count.
  for (const Engine::Node* at = &node; at && at != &root; at = at->Parent())
    if (at->GetComponent<Engine::Button>()) return true;
  return false;
}
}  // namespace

std::string UIKittyPopUp::ShownText() const {
  std::string shown;
  const Engine::Node& root = *GetNode();
  for (const Engine::Text* text : root.GetComponentsInChildren<Engine::Text>()) {
    if (text->text.empty() || InButton(*text->GetNode(), root)) continue;
    if (!shown.empty()) shown += '\n';
    shown += text->text;
  }
  return Engine::ReadableText(shown);
}

void UIKittyPopUp::OnStart() {
  UIBase::OnStart();
  if (auto* button = okButton.Get()) okClicks = button->onClick.Attach([this] { OnOkButtonClicked(); });
}

void UIKittyPopUp::PlayKitty(Engine::SkeletonAnimation* kitty, const std::string& animation, bool loop) {
  if (!kitty) return;
  kitty->GetNode()->SetActive(true);
  // Cleared first so that an animation already playing starts again from its beginning.
  kitty->ClearAnimation();
  kitty->SetAnimation(animation, loop);
}

void UIKittyPopUp::DeactivateKitty(Engine::SkeletonAnimation* kitty) {
  if (kitty) kitty->GetNode()->SetActive(false);
}

Engine::SkeletonAnimation* UIKittyPopUp::ActiveKitty(const Engine::Handle<Engine::SkeletonAnimation>& kitty) {
  Engine::SkeletonAnimation* skeleton = kitty.Get();
  // An inactive parent also counts as not shown.
  return skeleton && skeleton->GetNode()->ActiveInHierarchy() ? skeleton : nullptr;
}

}  // namespace Lumivar
