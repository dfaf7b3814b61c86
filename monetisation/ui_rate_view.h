// UIRateView: the Rate screen. The player taps one of five stars; from
// Config::MIN_START_TO_RATE_STORE stars on it asks the store's in-app review service for its
// review flow, below that it shows a short feedback form that ends with a thank-you panel.
//
// Contract:
// - A star tap lights every star up to it and puts the others out.
// - The review runs once at a time: request the flow, then launch it with the ticket; an error
//   at either step is logged with its name and leaves the screen open with its stars lit (the
//   player can tap again or close). A successful launch closes the screen.
// - Close (the button, or a successful review) changes back to the previous screen.
// - The feedback text is neither stored nor sent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/event.h"
#include "engine/ui/button.h"
#include "flow/ui_state.h"
#include "monetisation/feedback_input_field.h"
#include "platform/review/in_app_review.h"
#include "presentation/multi_image_button.h"

namespace Lumivar {

class UIRateView : public UIState {
 public:
  UIRateView() : UIState(UIViews::Rate) {}

  Engine::Handle<Engine::Node> rateUsView;
  std::vector<Engine::Handle<NotifyButton>> starButtons;
  Engine::Handle<Engine::Node> feedbackView;
  Engine::Handle<FeedbackInputField> feedbackInputField;
  Engine::Handle<Engine::Button> feedbackSendButton;
  Engine::Handle<Engine::Node> thanksView;
  Engine::Handle<Engine::Button> closeButton;

  // The review service outlives the screen.
  void SetReviewService(IInAppReview& service) { review_ = &service; }

  void Enter() override;
  // Also abandons a review still waiting on the service: its answer must not close a later screen.
  void Exit() override;
  void OnStarButtonClicked(int index);
  void OnFeedbackSendButtonClicked();
  void OnCloseButtonClick();

  bool IsReviewRunning() const { return reviewRun_ != nullptr; }
  // Stars currently lit.
  int LitStars() const;

  void OnStart() override;
  std::string TypeName() const override { return "UIRateView"; }

 private:
  // The review's steps, each started by the service's answer to the one before.
  void StartReview();
  void OnReviewRequested(const ReviewAnswer<ReviewTicket>& answer);
  void OnReviewLaunched(const ReviewAnswer<ReviewLaunched>& answer);
  void SetActive(Engine::Handle<Engine::Node>& node, bool active);

  IInAppReview* review_ = nullptr;
  std::optional<ReviewTicket> reviewInfo_;
  // Alive while a review runs; an answer whose run has ended (the screen was left, or the
  // view is gone) finds its token expired and does nothing.
  std::shared_ptr<int> reviewRun_;
  Common::Subscriptions buttons_;
};

}  // namespace Lumivar
