/*
 * Runs the emblem animation as a set of tweens that can be cancelled and started again at any
 * time. Reset() and Play() both go through Prepare(), which records the rest positions once, and
 * StopParts(), which clears what an earlier run left. Play() animates from whatever state the
 * parts are in, so Reset() has to come first for the fades and the emblem's growth to start from
 * nothing. The pulse is kept apart from running_, because it is paused and rewound rather than
 * rebuilt.
 */
#include "presentation/finish_achievement_anim.h"

#include <utility>

#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"

namespace Lumivar {

namespace Tweens = Engine::Tweens;
using Engine::Ease;

void FinishAchievementAnim::OnStart() { Prepare(); }

void FinishAchievementAnim::Prepare() {
  // The rest positions must be read once, before a tween moves the parts; a second reading in
  // mid-jump would make the raised position the new rest.
  if (prepared_) return;
  prepared_ = true;
  if (auto* text = textTransform.Get()) textRest_ = text->Rect().anchoredPosition;
  if (auto* flare = lightFlareTransform.Get()) flareRest_ = flare->Rect().anchoredPosition;
  if (auto* light = lightTransform.Get()) {
    light->Rect().localScale = {LIGHT_SCALE_MIN, LIGHT_SCALE_MIN};
    pulse_ = Tweens::Scale(*light, LIGHT_SCALE_MAX, lightScaleChangeInterval)
                 .SetEase(Ease::InOutSine)
                 .SetLoops(-1, Engine::LoopType::Yoyo)
                 .SetAutoKill(false)
                 .SetTarget(this);  // not the light's: stopping the light's animations keeps it
    pulse_.Pause();
  }
}

// The returned reference holds only until the next Keep() or StopParts(), since running_ may
// reallocate or be cleared.
Engine::TweenHandle& FinishAchievementAnim::Keep(Engine::TweenHandle handle) {
  running_.push_back(std::move(handle));
  return running_.back();
}

void FinishAchievementAnim::StopParts() {
  // The timeline's target is this component, so the kills by node and graphic below would not name
  // it; its handle is killed here. Killing by this as target instead would also take the pulse.
  for (auto& handle : running_) handle.Kill();
  running_.clear();
  auto& tweens = Engine::TweenManager::Of(GetScene());
  for (Engine::Node* node :
       {achieveTransform.Get(), lightTransform.Get(), lightFlareTransform.Get(), textTransform.Get()})
    if (node) tweens.Kill(node);
  for (const void* graphic : {static_cast<const void*>(lightImage.Get()), static_cast<const void*>(headerText.Get()),
                              static_cast<const void*>(descriptionText.Get())})
    if (graphic) tweens.Kill(graphic);
}

void FinishAchievementAnim::Reset() {
  Prepare();
  pulse_.Pause();
  StopParts();
  for (Engine::Graphic* graphic :
       {static_cast<Engine::Graphic*>(headerText.Get()), static_cast<Engine::Graphic*>(descriptionText.Get()),
        static_cast<Engine::Graphic*>(lightImage.Get())})
    if (graphic) graphic->color.a = 0;
  if (auto* emblem = achieveTransform.Get()) emblem->Rect().localScale = {0, 0};
  // The sweep moves the flare along x alone, so y is left as it is.
  if (auto* flare = lightFlareTransform.Get()) flare->Rect().anchoredPosition.x = flareRest_.x;
  if (auto* text = textTransform.Get()) text->Rect().anchoredPosition = textRest_;
  if (auto* light = lightTransform.Get()) light->Rect().rotation = 0;
}

void FinishAchievementAnim::Play(Engine::SpritePtr icon, std::string header, std::string description) {
  if (auto* image = iconImage.Get()) image->sprite = std::move(icon);
  if (auto* text = headerText.Get()) text->SetText(std::move(header));
  if (auto* text = descriptionText.Get()) text->SetText(std::move(description));
  Play();
}

void FinishAchievementAnim::Play() {
  Prepare();
  StopParts();
  Engine::Scene& scene = GetScene();
  if (auto* text = headerText.Get()) Keep(Tweens::Fade(*text, 1, textFadeAnimTime));
  if (auto* text = descriptionText.Get()) Keep(Tweens::Fade(*text, 1, textFadeAnimTime));
  if (auto* light = lightTransform.Get()) Keep(Tweens::Rotate(*light, 180, lightRotationTime));
  pulse_.Play();

  // One timeline for the jump and what hangs on it, so Reset() cancels all of it at once.
  auto timeline = Tweens::Sequence(scene);
  timeline.SetTarget(this).SetLink(*GetNode());
  if (auto* text = textTransform.Get()) {
    timeline.Append(Tweens::AnchorPosY(*text, textRest_.y + textAdditionPosY, textMoveAnimTime1));
    timeline.Append(Tweens::AnchorPosY(*text, textRest_.y, textMoveAnimTime2));
  } else {
    // Without a text block an empty interval of the same length stands in for the jump.
    timeline.AppendInterval(textMoveAnimTime1 + textMoveAnimTime2);
  }
  // With the default times the text rises until 0.5 s and settles by 1.5 s, light and emblem
  // appear from 0.5 to 1.5 s, and the flare sweeps from 1.5 to 2.25 s.
  const double back = textMoveAnimTime1;
  if (auto* image = lightImage.Get()) timeline.Insert(back, Tweens::Fade(*image, 1, achieveScaleAnimTime));
  if (auto* emblem = achieveTransform.Get())
    timeline.Insert(back, Tweens::Scale(*emblem, 1.0f, achieveScaleAnimTime).SetEase(Ease::OutBack));
  if (auto* flare = lightFlareTransform.Get())
    timeline.Insert(
        textMoveAnimTime1 + textMoveAnimTime2,
        Tweens::AnchorPosX(*flare, lightFlareDestinationPosX, lightFlareMoveAnimTime).SetEase(Ease::InOutSine));
  // At the defaults this falls at 0.5 + 1 + 1 = 2.5 s. Keep the sum equal to PlayDuration(). The
  // callback captures this, so the timeline must not outlive the component.
  timeline.InsertCallback(back + achieveScaleAnimTime + hideDelayTime, [this] { Hide(); });
  Keep(timeline);
  StartParticles();
}

void FinishAchievementAnim::Hide() {
  ResultAnim::Hide();
  pulse_.Rewind();
  // The default rotation takes 4 s and is still turning when the hide comes at 2.5 s. The pulse is
  // not killed with it, as its target is this component.
  if (auto* light = lightTransform.Get()) Engine::TweenManager::Of(GetScene()).Kill(light);
}

}  // namespace Lumivar
