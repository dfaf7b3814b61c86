// UIKittyQuestProgressBar: the bar above the Kitty board — "3/10" with an icon of the kitty's
// mood for that many levels done, the slider filled to match. A tap opens the progress pop-up
// while the Kitty level is being played, and does nothing once it is won.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "presentation/board/ui_kitty_quest_game_type_view.h"

namespace Lumivar {

class KittyQuestController;
class UIKittyQuestView;

class UIKittyQuestProgressBar : public Engine::Component, public IKittyProgressBar {
 public:
  struct IconData {
    int min = 0, max = 0;  // DisplayRange
    std::string Sprite;
  };

  Engine::Handle<Engine::Slider> slider;
  Engine::Handle<Engine::Image> iconImage;
  Engine::Handle<Engine::Text> valueText;
  Engine::Handle<Engine::Button> button;
  std::vector<IconData> icons;
  float animationTime = 0.5f;

  void Initialize(UIKittyQuestView& kittyQuestView, KittyQuestController& kittyQuestController);
  void SetData(int value, int min, int max) override;
  void AddProgress(int value);
  void SetView(int value);
  void OnClick();
  Engine::Vec2 IconPosition() const;

  // The bar's text ("3/10"); empty before the first SetData.
  std::string Text() const { return valueText ? valueText->text : std::string(); }
  std::string IconSprite() const;

  void OnStart() override;
  std::string TypeName() const override { return "UIKittyQuestProgressBar"; }

 private:
  UIKittyQuestView* kittyQuestView = nullptr;
  KittyQuestController* kittyQuestController = nullptr;
  Common::Subscription clicks;
};

}  // namespace Lumivar
