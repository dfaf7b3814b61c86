/*
 * Colours liquid from the Kitty palette and can send a lifted flask's body behind its siblings,
 * once the base has placed it.
 */
#include "presentation/board/ui_kitty_flask.h"

#include "presentation/ui_resources.h"

namespace Lumivar {

UIColor UIKittyFlask::GetColorById(int id) const { return UIResources::DisplayColorById(GameType::KittyQuest, id); }

void UIKittyFlask::SetAnimParent() {
  UIFlask::SetAnimParent();
  if (!setAnimTransformAsFirstSibling) return;
  if (Engine::Node* body = animTransform.Get(); body && body->Parent() == AnimationViewParent())
    body->SetSiblingIndex(0);
}

}  // namespace Lumivar
