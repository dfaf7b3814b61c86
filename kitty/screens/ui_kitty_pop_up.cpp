#include "kitty/screens/ui_kitty_pop_up.h"

#include "engine/scene/node.h"

namespace Lumivar {

void UIKittyPopUp::Enter(std::function<void()> onPopUpClosed) {
  OnPopUpClosed = std::move(onPopUpClosed);
  Show();
}

void UIKittyPopUp::InvokeOnClosed() {
  auto callback = std::exchange(OnPopUpClosed, nullptr);
  if (callback) callback();
}

void UIKittyPopUp::OnOkButtonClicked() {
  Hide();
  InvokeOnClosed();
}

void UIKittyPopUp::OnStart() {
  UIBase::OnStart();
  if (auto* button = okButton.Get()) okClicks = button->onClick.Attach([this] { OnOkButtonClicked(); });
}

void UIKittyPopUp::PlayKitty(Engine::SkeletonAnimation* kitty, const std::string& animation, bool loop) {
  if (!kitty) return;
  kitty->GetNode()->SetActive(true);
  kitty->ClearAnimation();
  kitty->SetAnimation(animation, loop);
}

void UIKittyPopUp::DeactivateKitty(Engine::SkeletonAnimation* kitty) {
  if (kitty) kitty->GetNode()->SetActive(false);
}

Engine::SkeletonAnimation* UIKittyPopUp::ActiveKitty(const Engine::Handle<Engine::SkeletonAnimation>& kitty) {
  Engine::SkeletonAnimation* skeleton = kitty.Get();
  return skeleton && skeleton->GetNode()->ActiveInHierarchy() ? skeleton : nullptr;
}

}  // namespace Lumivar
