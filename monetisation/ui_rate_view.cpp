/*
 * Drives the rate screen: a star tap leads either to the store review or to the feedback form, and
 * both can end in a change back to the previous screen. The review is a chain of callbacks guarded
 * by a token that the view owns and the callbacks hold weakly, so dropping the token ends the run.
 */
#include "monetisation/ui_rate_view.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "flow/config/config.h"

namespace Lumivar {

void UIRateView::OnStart() {
  // The index is captured by value, so each star reports its own place; empty handles are passed
  // over.
  for (std::size_t i = 0; i < starButtons.size(); ++i) {
    if (auto* star = starButtons[i].Get())
      buttons_ += star->onClick.Attach([this, i] { OnStarButtonClicked(static_cast<int>(i)); });
  }
  if (auto* send = feedbackSendButton.Get())
    buttons_ += send->onClick.Attach([this] { OnFeedbackSendButtonClicked(); });
  if (auto* close = closeButton.Get()) buttons_ += close->onClick.Attach([this] { OnCloseButtonClick(); });
}

void UIRateView::SetActive(Engine::Handle<Engine::Node>& node, bool active) {
  if (auto* n = node.Get()) n->SetActive(active);
}

// The view is reused, so each visit puts back the star panel, dark stars and an empty text box.
void UIRateView::Enter() {
  UIState::Enter();
  SetActive(rateUsView, true);
  SetActive(feedbackView, false);
  SetActive(thanksView, false);
  for (auto& star : starButtons)
    if (auto* button = star.Get()) button->SetIsOn(false);
  if (auto* field = feedbackInputField.Get()) field->SetText({});
}

void UIRateView::Exit() {
  UIState::Exit();
  // Dropping the token makes a late answer find it expired.
  reviewRun_.reset();
  reviewInfo_.reset();
}

int UIRateView::LitStars() const {
  int lit = 0;
  for (const auto& star : starButtons)
    if (const auto* button = star.Get(); button && button->IsOn()) ++lit;
  return lit;
}

void UIRateView::OnStarButtonClicked(int index) {
  // Index 2 lights stars 0 to 2 and puts out 3 and 4.
  for (std::size_t i = 0; i < starButtons.size(); ++i)
    if (auto* button = starButtons[i].Get()) button->SetIsOn(static_cast<int>(i) <= index);
  // The index counts from zero: with a minimum of 4, index 3 asks for a review and index 2 opens
  // the form.
  if (index + 1 >= Config::MIN_START_TO_RATE_STORE) {
    if (IsReviewRunning()) return;  // one flow at a time; the running one decides
    StartReview();
  } else {
    SetActive(rateUsView, false);
    SetActive(feedbackView, true);
  }
}

void UIRateView::StartReview() {
  if (!review_) {
    Engine::Log::Error("UIRateView: no in-app review service");
    return;
  }
  // The number is not read; only the token's lifetime counts. It has to exist before the request,
  // because the callback takes its weak reference from it.
  reviewRun_ = std::make_shared<int>(0);
  review_->RequestReviewFlow([this, run = std::weak_ptr<int>(reviewRun_)](const ReviewAnswer<ReviewTicket>& answer) {
    if (!run.expired()) OnReviewRequested(answer);
  });
}

void UIRateView::OnReviewRequested(const ReviewAnswer<ReviewTicket>& answer) {
  if (!answer.result) {
    Engine::Log::Error("In-app review request failed: {}", ToString(answer.error));
    reviewRun_.reset();
    return;
  }
  reviewInfo_ = answer.result;
  review_->LaunchReviewFlow(*reviewInfo_,
                            [this, run = std::weak_ptr<int>(reviewRun_)](const ReviewAnswer<ReviewLaunched>& launched) {
                              if (!run.expired()) OnReviewLaunched(launched);
                            });
}

void UIRateView::OnReviewLaunched(const ReviewAnswer<ReviewLaunched>& answer) {
  // Cleared before the outcome is looked at, so after a failure the next tap can start a new run.
  reviewInfo_.reset();
  reviewRun_.reset();
  if (!answer.result) {
    Engine::Log::Error("In-app review launch failed: {}", ToString(answer.error));
    return;
  }
  OnCloseButtonClick();
}

void UIRateView::OnFeedbackSendButtonClicked() {
  // Ends the typing before the form disappears, so keys do not go on into a hidden box.
  if (auto* field = feedbackInputField.Get()) field->SetFocused(false);
  SetActive(feedbackView, false);
  SetActive(thanksView, true);
}

void UIRateView::OnCloseButtonClick() {
  // Changes back just when this screen is the current one; otherwise the call would take the
  // player out of some other screen.
  if (stateMachine && stateMachine->CurrentState() == this) stateMachine->ChangeToPreviousState();
}

}  // namespace Lumivar
