/*
 * Runs the introduction as one routine, Story, which alternates fixed waits with waits for a slide
 * to arrive. The slides are started by helpers that leave their tween in moving, and the routine
 * polls that field. Show first returns the moved nodes to their recorded places, then starts the
 * routine; Hide stops it, wherever it stands.
 */
#include "kitty/screens/ui_kitty_first_start_pop_up.h"

#include "engine/scene/node.h"
#include "engine/tween/tweens.h"
#include "kitty/screens/ui_kitty_bottle_filling_pop_up.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

void UIKittyFirstStartPopUp::OnStart() {
  UIKittyPopUp::OnStart();
  RecordPlaces();
}

void UIKittyFirstStartPopUp::RecordPlaces() {
  // OnStart and Show both call this; the first call wins, so a later Show cannot record places
  // that a story has already changed.
  if (placesRecorded) return;
  placesRecorded = true;
  if (auto* node = wrapper.Get()) wrapperStart = node->Rect().anchoredPosition;
  if (auto* node = bowlTransform.Get()) bowlStart = node->Rect().anchoredPosition;
  if (auto* node = bottleTransform.Get()) bottleStart = node->Rect().anchoredPosition;
}

void UIKittyFirstStartPopUp::RestorePlaces() {
  // Moves left from an interrupted story are killed first, or they would carry the nodes away
  // again.
  for (auto* node : {wrapper.Get(), bowlTransform.Get(), bottleTransform.Get()})
    if (node) Engine::TweenManager::Of(GetScene()).Kill(node);
  if (auto* node = wrapper.Get()) node->Rect().anchoredPosition = wrapperStart;
  if (auto* node = bowlTransform.Get()) node->Rect().anchoredPosition = bowlStart;
  if (auto* node = bottleTransform.Get()) node->Rect().anchoredPosition = bottleStart;
}

void UIKittyFirstStartPopUp::Show() {
  RecordPlaces();
  RestorePlaces();
  if (auto* halo = haloLightAnimation.Get()) halo->SetShownImmediately(false);
  if (auto* node = welcomeTextContainer.Get()) node->SetActive(false);
  if (auto* node = bottleTextContainer.Get()) node->SetActive(false);
  if (auto* group = dottedLineCanvasGroup.Get()) group->alpha = 0;
  PlayKitty(kittySkeleton.Get(), kittyAnim, false);
  SoundController::Play(Sound::KITTY_CRYING_LOOK);
  // A second Show without a Hide would otherwise leave two stories running.
  StopRoutine(story);
  UIKittyPopUp::Show();
  story = StartRoutine(Story());
}

void UIKittyFirstStartPopUp::StartBowlMove() {
  // Cleared first so that, when a node is missing, the story waits on an empty handle and not on
  // an earlier move.
  moving = {};
  if (auto* bowl = bowlTransform.Get(); bowl && bowlPositionTransform) {
    moving = Engine::Tweens::MoveX(*bowl, bowlPositionTransform->Rect().Position().x, MOVE_TIME)
                 .SetEase(Engine::Ease::OutQuad);
  }
}

void UIKittyFirstStartPopUp::StartSecondMove() {
  // The shift is the kitty's width plus half the canvas: a width of 300 on a canvas of 1080 would
  // give −(300 + 540) = −840.
  const float kittyWidth = kittyTransform ? kittyTransform->Rect().Size().x : 0;
  const int screenHalf = static_cast<int>(Engine::RectTransform::CANVAS_WIDTH) / 2;
  if (auto* node = wrapper.Get())
    Engine::Tweens::AnchorPosX(*node, -(kittyWidth + static_cast<float>(screenHalf)), MOVE_TIME);
  moving = {};
  if (auto* node = bottleTransform.Get()) moving = Engine::Tweens::AnchorPosX(*node, 0, MOVE_TIME);
}

Engine::Routine UIKittyFirstStartPopUp::Story() {
  co_await Engine::WaitSeconds{SHOW_TEXT1_DELAY};
  StartBowlMove();
  // Predicates capture only `this` (g++ 12 mishandles other captured locals of a routine).
  std::function<bool()> arrived = [this] { return !moving.IsActive(); };
  // The predicate reads the field on each check, so the same one serves both slides.
  co_await Engine::WaitUntil{arrived};
  if (auto* node = welcomeTextContainer.Get()) node->SetActive(true);
  co_await Engine::WaitSeconds{RUN_SECOND_ANIMATION_DELAY};
  if (auto* node = welcomeTextContainer.Get()) node->SetActive(false);
  StartSecondMove();
  co_await Engine::WaitUntil{arrived};
  co_await Engine::WaitSeconds{ENABLE_LIGHT_AND_TEXT_DELAY};
  if (auto* line = dottedLineCanvasGroup.Get())
    PulseDottedLine(*line, dottedLineFadeTime, dottedLinePuslingCount, true);
  if (auto* halo = haloLightAnimation.Get()) {
    halo->Show();
    halo->Play();
  }
  if (auto* node = bottleTextContainer.Get()) node->SetActive(true);
}

void UIKittyFirstStartPopUp::Hide() {
  StopRoutine(story);
  story = {};
  DeactivateKitty(kittySkeleton.Get());
  if (auto* halo = haloLightAnimation.Get()) halo->Hide();
  UIKittyPopUp::Hide();
}

}  // namespace Lumivar
