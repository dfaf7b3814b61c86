#include "platform/review/desktop_in_app_review.h"

#include <algorithm>
#include <utility>

namespace Lumivar {

DesktopInAppReview::DesktopInAppReview(Engine::TimerQueue& timers, double answerDelay)
    : timers_(timers), answerDelay_(std::max(0.0, answerDelay)) {}

void DesktopInAppReview::ForgetAnswered() {
  std::erase_if(answers_, [](const Engine::TimerHandle& answer) { return !answer.Pending(); });
}

ReviewRequestOperation DesktopInAppReview::RequestReviewFlow() {
  auto operation = std::make_shared<ReviewOperation<ReviewTicket>>();
  ForgetAnswered();
  answers_.push_back(timers_.After(
      answerDelay_, [this, operation] { AnswerRequest(operation); }, "DesktopInAppReview request"));
  return operation;
}

ReviewLaunchOperation DesktopInAppReview::LaunchReviewFlow(const ReviewTicket& ticket) {
  auto operation = std::make_shared<ReviewOperation<ReviewLaunched>>();
  ForgetAnswered();
  answers_.push_back(timers_.After(
      answerDelay_, [this, operation, id = ticket.id] { AnswerLaunch(operation, id); }, "DesktopInAppReview launch"));
  return operation;
}

void DesktopInAppReview::AnswerRequest(const ReviewRequestOperation& operation) {
  Record record{Record::Kind::Request, {}, ReviewError::None};
  if (failRequest_) {
    record.error = *std::exchange(failRequest_, std::nullopt);
    operation->Complete(std::nullopt, record.error);
  } else {
    record.ticket = "review-" + std::to_string(nextTicket_++);
    openTickets_.insert(record.ticket);
    operation->Complete(ReviewTicket{record.ticket}, ReviewError::None);
  }
  records_.push_back(record);
}

void DesktopInAppReview::AnswerLaunch(const ReviewLaunchOperation& operation, const std::string& ticket) {
  Record record{Record::Kind::Launch, ticket, ReviewError::None};
  if (openTickets_.erase(ticket) == 0) {
    record.error = ReviewError::InvalidTicket;
  } else if (failLaunch_) {
    record.error = *std::exchange(failLaunch_, std::nullopt);
  }
  if (record.error == ReviewError::None) {
    operation->Complete(ReviewLaunched{}, ReviewError::None);
  } else {
    operation->Complete(std::nullopt, record.error);
  }
  records_.push_back(record);
}

void DesktopInAppReview::FailNextRequest(ReviewError error) { failRequest_ = error; }

void DesktopInAppReview::FailNextLaunch(ReviewError error) { failLaunch_ = error; }

int DesktopInAppReview::ShownCount() const {
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](const Record& r) {
    return r.kind == Record::Kind::Launch && r.error == ReviewError::None;
  }));
}

std::size_t DesktopInAppReview::PendingCount() const {
  return static_cast<std::size_t>(
      std::count_if(answers_.begin(), answers_.end(), [](const Engine::TimerHandle& h) { return h.Pending(); }));
}

}  // namespace Lumivar
