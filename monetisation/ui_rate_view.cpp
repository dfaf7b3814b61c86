#include "monetisation/ui_rate_view.h"

#include <functional>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "flow/config/config.h"

namespace Lumivar {

void UIRateView::OnStart() {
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
  if (reviewRoutine_) StopRoutine(reviewRoutine_);
  reviewRoutine_ = {};
  reviewInfo_.reset();
  pendingRequest_.reset();
  pendingLaunch_.reset();
}

int UIRateView::LitStars() const {
  int lit = 0;
  for (const auto& star : starButtons)
    if (const auto* button = star.Get(); button && button->IsOn()) ++lit;
  return lit;
}

void UIRateView::OnStarButtonClicked(int index) {
  for (std::size_t i = 0; i < starButtons.size(); ++i)
    if (auto* button = starButtons[i].Get()) button->SetIsOn(static_cast<int>(i) <= index);
  if (index + 1 >= Config::MIN_START_TO_RATE_STORE) {
    if (IsReviewRunning()) return;  // one flow at a time; the running one decides
    reviewRoutine_ = StartRoutine(Review());
  } else {
    SetActive(rateUsView, false);
    SetActive(feedbackView, true);
  }
}

// The routine only waits; the answers are read in plain member functions (g++ 12 mishandles
// temporaries with destructors inside coroutine bodies).
Engine::Routine UIRateView::Review() {
  if (!StartReviewRequest()) co_return;
  std::function<bool()> requested = [this] { return !pendingRequest_ || pendingRequest_->IsDone(); };
  co_await Engine::WaitUntil{requested};
  if (!StartReviewLaunch()) co_return;
  std::function<bool()> launched = [this] { return !pendingLaunch_ || pendingLaunch_->IsDone(); };
  co_await Engine::WaitUntil{launched};
  FinishReview();
}

bool UIRateView::StartReviewRequest() {
  if (!review_) {
    Engine::Log::Error("UIRateView: no in-app review service");
    return false;
  }
  pendingRequest_ = review_->RequestReviewFlow();
  return true;
}

bool UIRateView::StartReviewLaunch() {
  const ReviewRequestOperation request = std::exchange(pendingRequest_, nullptr);
  const ReviewError error = request ? request->Error() : ReviewError::RequestFailed;
  reviewInfo_ = request ? request->Result() : std::nullopt;
  if (error != ReviewError::None || !reviewInfo_ || !review_) {
    Engine::Log::Error("In-app review request failed: {}", ToString(error));
    reviewInfo_.reset();
    return false;
  }
  pendingLaunch_ = review_->LaunchReviewFlow(*reviewInfo_);
  return true;
}

void UIRateView::FinishReview() {
  const ReviewLaunchOperation launch = std::exchange(pendingLaunch_, nullptr);
  reviewInfo_.reset();
  const ReviewError error = launch ? launch->Error() : ReviewError::LaunchFailed;
  if (error != ReviewError::None) {
    Engine::Log::Error("In-app review launch failed: {}", ToString(error));
    return;
  }
  OnCloseButtonClick();
}

void UIRateView::OnFeedbackSendButtonClicked() {
  if (auto* field = feedbackInputField.Get()) field->SetFocused(false);
  SetActive(feedbackView, false);
  SetActive(thanksView, true);
}

void UIRateView::OnCloseButtonClick() {
  if (stateMachine && stateMachine->CurrentState() == this) stateMachine->ChangeToPreviousState();
}

}  // namespace Lumivar
