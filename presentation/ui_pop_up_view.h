// UIPopUpView: the short message over the current screen ("No internet connection", "The video
// is not available"). Show(textKey) shows the translation of the key and hides the pop-up
// autoHideTime seconds later.
//
// Each Show(textKey) schedules its own hide: a second message within the display time
// replaces the text at once, and the pop-up still hides autoHideTime after the first call.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "flow/ui_base.h"

namespace Lumivar {

class UIPopUpView : public UIBase {
 public:
  static constexpr float DEFAULT_AUTO_HIDE_TIME = 5;

  Engine::Handle<Engine::Text> messageText;
  float autoHideTime = DEFAULT_AUTO_HIDE_TIME;
  std::string lastKey;

  using UIBase::Show;
  void Show(const std::string& textKey);

  std::string TypeName() const override { return "UIPopUpView"; }

 private:
  Engine::Routine HideAfter(float seconds);
};

}  // namespace Lumivar
