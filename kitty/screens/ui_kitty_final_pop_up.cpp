/*
 * Plays the end-of-day story as a chain of steps in which each end starts the next: a pour's
 * callback, the shared delay timer, or a skeleton's completion event. The field step says where
 * the chain stands and gates the skip handlers and their buttons. One pour, one timer and one
 * animation subscription serve the whole chain, so only one of each is held at a time. Show
 * records the authored positions once and starts the chain. Hide can cut it at any point, so it
 * cancels all three and undoes what the steps moved or switched off.
 */
#include "kitty/screens/ui_kitty_final_pop_up.h"

#include "engine/scene/timer_queue.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "kitty/screens/kitty_milk.h"
#include "sound/sound.h"
#include "sound/sound_controller.h"

namespace Lumivar {

namespace {
// Parts that leave the screen are moved right by this whole canvas width.
constexpr float SCREEN_WIDTH = Engine::RectTransform::CANVAS_WIDTH;
constexpr float DOTTED_LINE_FADE_OUT = 0.25f;
constexpr float SMALL_FLASK_FADE_OUT = 0.4f;

void SetActive(const Engine::Handle<Engine::Node>& node, bool active) {
  if (auto* n = node.Get()) n->SetActive(active);
}
}  // namespace

void UIKittyFinalPopUp::OnStart() {
  UIKittyPopUp::OnStart();
  if (auto* button = skipThirdButton.Get())
    skipClicks += button->onClick.Attach([this] { OnFinishThirdAnimationButtonClick(); });
  if (auto* button = skipFourthButton.Get())
    skipClicks += button->onClick.Attach([this] { OnFinishFourthAnimationButtonClick(); });
}

// The sleeper is asked first because in step four both kitties are active while the bowl kitty
// slides out.
Engine::SkeletonAnimation* UIKittyFinalPopUp::ShownKitty() const {
  if (auto* kitty = ActiveKitty(sleepKittySkeleton)) return kitty;
  return ActiveKitty(bowlKittySkeleton);
}

// Panels are numbered from 1, so 0 matches none and turns all four off.
void UIKittyFinalPopUp::ShowPanel(int number) {
  const Engine::Handle<Engine::Node>* panels[] = {&popUp1, &popUp2, &popUp3, &popUp4};
  for (int i = 0; i < 4; ++i) SetActive(*panels[i], i + 1 == number);
}

// The small flask has given its milk: it fades out with the dotted line and stays away for the
// rest of the story.
Engine::CanvasGroup* UIKittyFinalPopUp::SmallFlaskGroup() {
  UIFlask* from = fromFlask.Get();
  if (!from) return nullptr;
  Engine::Node& node = *from->GetNode();
  auto* group = node.GetComponent<Engine::CanvasGroup>();
  if (!group) {
    // The group is added on first use and found again later. It lets the whole flask fade through
    // one alpha and takes no input.
    group = &node.AddComponent<Engine::CanvasGroup>();
    group->interactable = group->blocksRaycasts = false;
  }
  return group;
}

// The fade is killed before alpha is set, otherwise a tween still running would pull it back
// towards 0.
void UIKittyFinalPopUp::RestoreSmallFlask() {
  Engine::CanvasGroup* group = SmallFlaskGroup();
  if (!group) return;
  Engine::TweenManager::Of(GetScene()).Kill(group);
  group->alpha = 1;
  group->GetNode()->SetActive(true);
}

// Reads step, so callers set step first. Each button is shown in its own step only.
void UIKittyFinalPopUp::SetSkipButtons() {
  if (auto* button = skipThirdButton.Get()) button->GetNode()->SetActive(step == 3);
  if (auto* button = skipFourthButton.Get()) button->GetNode()->SetActive(step == 4);
}

// The bowl is not in the scene until the fake bowl brings it in step two.
void UIKittyFinalPopUp::HideBowl() {
  // The flask is made transparent, not switched off: StepTwo still reads its position and pours
  // into it while the fake bowl is on its way.
  if (auto* group = bowlFlaskCanvasGroup.Get()) group->alpha = 0;
  SetActive(bowlFrontView, false);
}

void UIKittyFinalPopUp::Show() {
  HideBowl();
  // Recorded on the first Show only, before any step moves a part. Hide writes these values back,
  // so a later Show must not replace them with a place reached halfway through a move.
  if (!positionsRemembered) {
    positionsRemembered = true;
    if (auto* node = fakeBowl.Get()) fakeBowlPosition = node->Rect().anchoredPosition;
    if (auto* kitty = bowlKittySkeleton.Get()) bowlKittyPosition = kitty->GetNode()->Rect().anchoredPosition;
    if (auto* kitty = sleepKittySkeleton.Get()) sleepKittyStart = kitty->GetNode()->Rect().anchoredPosition;
  }
  ShowPanel(0);
  StepOne();
  if (auto* halo = haloLightAnimation.Get()) {
    halo->Show();
    halo->Play();
  }
  UIKittyPopUp::Show();
}

void UIKittyFinalPopUp::StepOne() {
  step = 1;
  SetSkipButtons();
  ShowPanel(1);
  SetActive(finalBottleFlaskView, false);
  RestoreSmallFlask();
  if (auto* emitter = particle.Get()) {
    emitter->GetNode()->SetActive(true);
    emitter->Burst(120);
  }
  UIFlask* bottle = fillingBottleFlask.Get();
  UIFlask* from = fromFlask.Get();
  Engine::Node* layer = animationViewParent.Get();
  SoundController::Play(Sound::KITTY_FULL_BOTTLE_COMPLETE);
  // Without one of these parts there is no pour to wait for, so the story goes on as if it had
  // ended.
  if (!bottle || !from || !layer) return OnFirstPourEnded();
  bottle->GetNode()->SetActive(true);
  // With a capacity of 40 and 4 units a level the bottle starts at 40 − 4 = 36, and the flask
  // below brings the missing 4.
  bottle->Init(KittyMilk::Flask(FILLING_BOTTLE_SERVICE_ID, KittyMilk::BOTTLE_CAPACITY,
                                KittyMilk::BOTTLE_CAPACITY - KittyMilk::UNITS_PER_LEVEL),
               *layer);
  from->Init(KittyMilk::Flask(FILLING_FLASK_SERVICE_ID, KittyMilk::UNITS_PER_LEVEL, KittyMilk::UNITS_PER_LEVEL),
             *layer);
  // When Start returns false the end handler is called directly, otherwise the story would stop in
  // step one.
  if (!pour.Start(*from, *bottle, [this] { OnFirstPourEnded(); })) OnFirstPourEnded();
}

void UIKittyFinalPopUp::OnFirstPourEnded() {
  if (auto* line = dottedLineCanvasGroup.Get()) {
    Engine::TweenManager::Of(GetScene()).Kill(line);
    Engine::Tweens::Fade(*line, 0, DOTTED_LINE_FADE_OUT).SetEase(Engine::Ease::Linear);
  }
  if (Engine::CanvasGroup* group = SmallFlaskGroup()) {
    Engine::TweenManager::Of(GetScene()).Kill(group);
    Engine::Tweens::Fade(*group, 0, SMALL_FLASK_FADE_OUT).SetEase(Engine::Ease::Linear).OnComplete([this] {
      if (UIFlask* from = fromFlask.Get()) from->GetNode()->SetActive(false);
    });
  }
  // The full bottle takes the filling one's place, full: it is seen so for popUp1Delay before
  // step two pours it.
  if (UIFlask* bottle = finalBottleFlask.Get(); bottle && animationViewParent) {
    // This flask stands for the full bottle but holds 4 of 4 units, not 40 of 40. It looks full
    // and matches the bowl of capacity 4 that it is poured into.
    bottle->Init(KittyMilk::Flask(FINAL_BOTTLE_SERVICE_ID, KittyMilk::UNITS_PER_LEVEL, KittyMilk::UNITS_PER_LEVEL),
                 *animationViewParent.Get());
  }
  // The view takes the filling bottle's position before that bottle is hidden. If either is
  // missing the filling bottle stays visible.
  if (auto* view = finalBottleFlaskView.Get(); view && fillingBottleFlask) {
    view->Rect().SetPosition(fillingBottleFlask->GetNode()->Rect().Position());
    view->SetActive(true);
    fillingBottleFlask->GetNode()->SetActive(false);
  }
  SoundController::Play(Sound::KITTY_FULL_BOWL_TRANSITION_TO_CAT);
  delay = Engine::TimerQueue::Of(GetScene())
              .After(
                  popUp1Delay, [this] { StepTwo(); }, "UIKittyFinalPopUp step two");
}

void UIKittyFinalPopUp::StepTwo() {
  // The skip buttons need no update here, since step one has hidden both.
  step = 2;
  ShowPanel(2);
  Engine::Node* layer = animationViewParent.Get();
  UIFlask* bowl = bowlFlask.Get();
  UIFlask* bottle = finalBottleFlask.Get();
  if (bowl && layer) bowl->Init(KittyMilk::Flask(FINAL_BOWL_SERVICE_ID, KittyMilk::UNITS_PER_LEVEL, 0), *layer);
  HideBowl();
  if (bottle && layer)
    bottle->Init(KittyMilk::Flask(FINAL_BOTTLE_SERVICE_ID, KittyMilk::UNITS_PER_LEVEL, KittyMilk::UNITS_PER_LEVEL),
                 *layer);
  // The fake bowl slides to the real bowl's place, then the two are swapped in one go. The pour
  // below starts together with this slide and does not wait for it.
  if (auto* fake = fakeBowl.Get(); fake && bowl) {
    Engine::Tweens::Move(*fake, bowl->GetNode()->Rect().Position(), secondPartMoveTime).OnComplete([this] {
      SetActive(fakeBowl, false);
      if (auto* group = bowlFlaskCanvasGroup.Get()) group->alpha = 1;
      SetActive(bowlFrontView, true);
    });
  }
  if (!bottle || !bowl || !pour.Start(*bottle, *bowl, [this] { OnSecondPourEnded(); })) OnSecondPourEnded();
}

void UIKittyFinalPopUp::OnSecondPourEnded() {
  Engine::Node* layer = animationViewParent.Get();
  Engine::Node* view = finalBottleFlaskView.Get();
  if (layer && view) {
    // The emptied bottle leaves as a picture of itself; the view stays for the next day.
    Engine::Node& copy = layer->AddChild("Final Bottle Copy");
    copy.Rect().SetFixed({0.5f, 0.5f}, view->Rect().Size());
    copy.Rect().pivot = view->Rect().pivot;
    copy.Rect().SetPosition(view->Rect().Position());
    auto& image = copy.AddComponent<Engine::Image>();
    image.SetSprite("kitten_bottle");
    image.raycastTarget = false;
    // The handle lets Hide destroy the copy if the pop-up closes while it is still moving;
    // otherwise the end of the move destroys it.
    bottleCopy = copy.GetHandle();
    view->SetActive(false);
    Engine::Tweens::MoveX(copy, copy.Rect().Position().x + SCREEN_WIDTH, secondPartMoveTime).OnComplete([this] {
      if (auto* node = bottleCopy.Get()) node->Destroy();
      SoundController::Play(Sound::KITTY_FULL_BOWL_TRANSITION_TO_CAT);
    });
  }
  // Step three starts halfway through the bottle's exit: with a move of 1 s, after 0.5 s.
  delay = Engine::TimerQueue::Of(GetScene())
              .After(
                  secondPartMoveTime / 2, [this] { StepThree(); }, "UIKittyFinalPopUp step three");
}

void UIKittyFinalPopUp::StepThree() {
  step = 3;
  SetSkipButtons();
  ShowPanel(3);
  Engine::SkeletonAnimation* kitty = bowlKittySkeleton.Get();
  // Played without looping, because its completion is what ends the step.
  PlayKitty(kitty, bowlAnim, false);
  SoundController::Play(Sound::KITTY_HAPPY_MEOW_BOWL);
  // A missing skeleton would never report an end, so the step is passed over.
  if (!kitty) return StepFour();
  animationEnded = kitty->OnComplete.Attach([this](const std::string& name) {
    if (name == bowlAnim) OnFinishThirdAnimationButtonClick();
  });
}

// Reached by the skip button and by the end of the animation. Whichever comes second finds step
// changed and does nothing.
void UIKittyFinalPopUp::OnFinishThirdAnimationButtonClick() {
  if (step != 3) return;
  animationEnded.Reset();
  StepFour();
}

void UIKittyFinalPopUp::StepFour() {
  step = 4;
  SetSkipButtons();
  ShowPanel(4);
  SoundController::Play(Sound::KITTY_FULL_BOWL_TRANSITION_TO_CAT);
  if (auto* kitty = bowlKittySkeleton.Get()) {
    Engine::Node* node = kitty->GetNode();
    // The bowl kitty leaves over the same time as the sleeper arrives, and is switched off once
    // its move is done.
    Engine::Tweens::MoveX(*node, node->Rect().Position().x + SCREEN_WIDTH, fourthPartMoveTime).OnComplete([this] {
      DeactivateKitty(bowlKittySkeleton.Get());
    });
  }
  Engine::SkeletonAnimation* sleeper = sleepKittySkeleton.Get();
  PlayKitty(sleeper, sleepAnim, false);
  if (sleeper && sleepKittyPosition) {
    Engine::Tweens::MoveX(*sleeper->GetNode(), sleepKittyPosition->Rect().Position().x, fourthPartMoveTime);
  }
  if (sleepSoundHandler) sleepSoundHandler->Stop();
  sleepSoundHandler = SoundController::Play(Sound::KITTY_SLEEP_COMPLETE);
  // With no sleeper to wait for the pop-up closes now, and Finish also stops the sound just
  // started.
  if (!sleeper) return Finish();
  animationEnded = sleeper->OnComplete.Attach([this](const std::string& name) {
    if (name == sleepAnim) OnFinishFourthAnimationButtonClick();
  });
}

void UIKittyFinalPopUp::OnFinishFourthAnimationButtonClick() {
  if (step != 4) return;
  animationEnded.Reset();
  Finish();
}

void UIKittyFinalPopUp::SkipCurrentStep() {
  if (step == 3)
    OnFinishThirdAnimationButtonClick();
  else if (step == 4)
    OnFinishFourthAnimationButtonClick();
}

// Hide comes before the callback, so whatever the callback opens finds this pop-up already reset.
void UIKittyFinalPopUp::Finish() {
  if (sleepSoundHandler) std::exchange(sleepSoundHandler, nullptr)->Stop();
  Hide();
  InvokeOnClosed();
}

void UIKittyFinalPopUp::Hide() {
  // With step at 0 both skip handlers return early. Dropping the pour, the timer and the
  // subscription then keeps a pending step from starting after the pop-up has closed.
  step = 0;
  pour.Reset();
  delay.Cancel();
  animationEnded.Reset();
  if (sleepSoundHandler) std::exchange(sleepSoundHandler, nullptr)->Stop();
  auto& tweens = Engine::TweenManager::Of(GetScene());
  if (auto* line = dottedLineCanvasGroup.Get()) {
    tweens.Kill(line);
    line->alpha = 1;
  }
  // The moves are killed before the positions are written back, or they would go on overwriting
  // them.
  for (auto* kitty : {bowlKittySkeleton.Get(), sleepKittySkeleton.Get()}) {
    if (kitty) tweens.Kill(kitty->GetNode());
  }
  // If Hide comes before the first Show nothing has been recorded, and the parts keep their
  // places.
  if (positionsRemembered) {
    if (auto* kitty = bowlKittySkeleton.Get()) kitty->GetNode()->Rect().anchoredPosition = bowlKittyPosition;
    if (auto* kitty = sleepKittySkeleton.Get()) kitty->GetNode()->Rect().anchoredPosition = sleepKittyStart;
    if (auto* node = fakeBowl.Get()) {
      tweens.Kill(node);
      node->Rect().anchoredPosition = fakeBowlPosition;
    }
  }
  DeactivateKitty(bowlKittySkeleton.Get());
  DeactivateKitty(sleepKittySkeleton.Get());
  SetActive(fakeBowl, true);
  HideBowl();
  SetActive(finalBottleFlaskView, true);
  if (auto* node = bottleCopy.Get()) node->Destroy();
  // OnFirstPourEnded switched this bottle off when the final one took its place.
  if (fillingBottleFlask) fillingBottleFlask->GetNode()->SetActive(true);
  // The small flask stays as it is while the pop-up fades out; the next Show brings it back.
  if (Engine::CanvasGroup* group = SmallFlaskGroup()) tweens.Kill(group);
  ShowPanel(0);
  SetSkipButtons();
  if (auto* halo = haloLightAnimation.Get()) halo->Hide();
  if (auto* emitter = particle.Get()) {
    emitter->Clear();
    emitter->GetNode()->SetActive(false);
  }
  UIKittyPopUp::Hide();
}

}  // namespace Lumivar
