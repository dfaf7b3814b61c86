// UIAchievementItem: the achievement card of the profile list and of the achievement pop-up:
// background in the passed or not-passed colour, the icon, a pass-count badge for re-passable
// achievements, optional name, description and progress bar, and two light flares that sweep
// across the card and its icon.
//
// Contract:
// - Every part but the achievement is optional; a card without an achievement draws nothing new.
// - SetData(a) shows `a` and puts both flares back at their rest x at once (the rest positions
//   are the ones the flares had when the card was first given data).
// - A card looks passed when its achievement is passed, or is re-passable and was passed at
//   least once; the icon is then the sprite named IconPassedKey, else IconNotPassedKey.
// - PlayLightFlareAnimation() sweeps both flares after lightFlarePlayDelay; calling it again
//   restarts the sweep from the rest positions.
#pragma once

#include <string>

#include "achievements/achievement.h"
#include "engine/render/color.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Lumivar {

class UIAchievementItem : public Engine::Component {
 public:
  Engine::Handle<Engine::Image> backgroundImage;
  Engine::Color backgroundPassedSprite = Engine::Color::Rgba(0xFFF3C4FF);
  Engine::Color backgroundNotPassedSprite = Engine::Color::Rgba(0xFFFFFFFF);
  Engine::Handle<Engine::Image> iconImage;
  Engine::Handle<Engine::Node> passedCountWrapper;
  Engine::Handle<Engine::Text> passedCountText;
  Engine::Handle<Engine::Text> headerText;
  Engine::Handle<Engine::Text> descriptionText;
  Engine::Handle<Engine::Slider> progressSlider;
  Engine::Handle<Engine::Text> progressText;
  Engine::Handle<Engine::Node> lightFlareTransform;
  Engine::Handle<Engine::Node> lightFlareIconTransform;
  float lightFlareDestinationPosX = 550;
  float lightFlareIconDestinationPosX = 215;
  float lightFlareMoveAnimTime = 1;
  float lightFlarePlayDelay = 0.5f;

  void SetData(AchievementPtr achievement);
  void UpdateData();
  void PlayLightFlareAnimation();

  const AchievementPtr& Achievement() const { return achievement_; }
  Engine::RectTransform& RectTransform() { return GetNode()->Rect(); }
  // Whether the card shows the passed look.
  bool LooksPassed() const;

  std::string TypeName() const override { return "UIAchievementItem"; }

 private:
  void RememberFlareStarts();
  void ResetFlares();

  AchievementPtr achievement_;
  bool flareStartsKnown_ = false;
  float flareStartX_ = 0;
  float flareIconStartX_ = 0;
  Engine::TweenHandle flareTween_;
  Engine::TweenHandle flareIconTween_;
};

}  // namespace Lumivar
