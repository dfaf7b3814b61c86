// FinishAchievementAnim: the achievement screen's emblem animation. The header and description
// fade in while the text block jumps up and settles; as it comes back the emblem grows in
// front of a turning, pulsing light, a flare sweeps across once the text is at rest, and the
// view hides hideDelayTime after the emblem has grown.
//
// Contract:
// - Before its first frame (or the first Reset/Play, whichever comes first) it remembers the
//   rest positions of the text block and the flare, and sets the light to scale 0.7 with a
//   paused endless pulse to 0.9 (lightScaleChangeInterval each way).
// - Reset() stops everything that runs on the parts, cancels the pending hide, and puts every
//   part at rest at once: texts and light transparent, emblem at scale 0, text block and flare
//   at their rest positions, light unturned.
// - Play(icon, header, description) sets the content, then Play().
// - Hide(): the result-animation hide, the pulse rewound, the light's other animations stopped.
#pragma once

#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "presentation/result_anim.h"

namespace Lumivar {

class FinishAchievementAnim : public ResultAnim {
 public:
  Engine::Handle<Engine::Node> achieveTransform;
  float achieveScaleAnimTime = 1;
  Engine::Handle<Engine::Node> lightTransform;
  Engine::Handle<Engine::Image> lightImage;
  float lightRotationTime = 4;
  float lightScaleChangeInterval = 0.5f;
  Engine::Handle<Engine::Node> lightFlareTransform;
  float lightFlareDestinationPosX = 600;
  float lightFlareMoveAnimTime = 0.75f;
  Engine::Handle<Engine::Node> textTransform;
  float textAdditionPosY = 200;
  float textMoveAnimTime1 = 0.5f;
  float textMoveAnimTime2 = 1;
  Engine::Handle<Engine::Image> iconImage;
  Engine::Handle<Engine::Text> headerText;
  Engine::Handle<Engine::Text> descriptionText;
  float textFadeAnimTime = 1;
  float hideDelayTime = 1;

  static constexpr float LIGHT_SCALE_MIN = 0.7f;
  static constexpr float LIGHT_SCALE_MAX = 0.9f;

  void Reset() override;
  void Play() override;
  void Play(Engine::SpritePtr icon, std::string header, std::string description);
  void Hide() override;

  void OnStart() override;
  std::string TypeName() const override { return "FinishAchievementAnim"; }

  // When the whole Play() timeline (up to the hide) takes, for screens that wait on it.
  float PlayDuration() const { return textMoveAnimTime1 + achieveScaleAnimTime + hideDelayTime; }

 private:
  void Prepare();
  void StopParts();
  Engine::TweenHandle& Keep(Engine::TweenHandle handle);

  bool prepared_ = false;
  Engine::Vec2 textRest_{}, flareRest_{};
  Engine::TweenHandle pulse_;
  std::vector<Engine::TweenHandle> running_;
};

}  // namespace Lumivar
