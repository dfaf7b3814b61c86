// UIKittyFlask: the flask view of the Kitty quest: liquid in the Kitty palette, and, when
// setAnimTransformAsFirstSibling is set, a lifted flask drawn beneath the other lifted ones.
#pragma once

#include "presentation/board/ui_flask.h"

namespace Lumivar {

class UIKittyFlask : public UIFlask {
 public:
  bool setAnimTransformAsFirstSibling = false;

  std::string TypeName() const override { return "UIKittyFlask"; }

 protected:
  UIColor GetColorById(int id) const override;
  void SetAnimParent() override;
};

}  // namespace Lumivar
