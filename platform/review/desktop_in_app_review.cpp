#include "platform/review/desktop_in_app_review.h"

#include <algorithm>
#include <utility>

namespace Lumivar {

DesktopInAppReview::DesktopInAppReview(Engine::TimerQueue& timers, double answerDelay)
    : timers_(timers), answerDelay_(std::max(0.0, answerDelay)) {}

void DesktopInAppReview::ForgetAnswered() {
  std::erase_if(answers_, [](const Engine::TimerHandle& answer) { return !answer.Pending(); });
}

void DesktopInAppReview::RequestReviewFlow(ReviewRequestCallback onAnswer) {
  ForgetAnswered();
  answers_.push_back(timers_.After(
      answerDelay_, [this, onAnswer = std::move(onAnswer)] { AnswerRequest(onAnswer); }, "DesktopInAppReview request"));
}

void DesktopInAppReview::LaunchReviewFlow(const ReviewTicket& ticket, ReviewLaunchCallback onAnswer) {
  ForgetAnswered();
  answers_.push_back(timers_.After(
      answerDelay_, [this, onAnswer = std::move(onAnswer), id = ticket.id] { AnswerLaunch(onAnswer, id); },
      "DesktopInAppReview launch"));
}

// The record is written before the callback runs: a caller that asks again from inside its
// callback sees the answers in order.
void DesktopInAppReview::AnswerRequest(const ReviewRequestCallback& onAnswer) {
  Record record{Record::Kind::Request, {}, ReviewError::None};
  ReviewAnswer<ReviewTicket> answer;
  if (failRequest_) {
    answer = ReviewAnswer<ReviewTicket>::Failure(*std::exchange(failRequest_, std::nullopt));
    record.error = answer.error;
  } else {
    record.ticket = "review-" + std::to_string(nextTicket_++);
    openTickets_.insert(record.ticket);
    answer = ReviewAnswer<ReviewTicket>::Success(ReviewTicket{record.ticket});
  }
  records_.push_back(record);
  if (onAnswer) onAnswer(answer);
}

void DesktopInAppReview::AnswerLaunch(const ReviewLaunchCallback& onAnswer, const std::string& ticket) {
  Record record{Record::Kind::Launch, ticket, ReviewError::None};
  if (openTickets_.erase(ticket) == 0) {
    record.error = ReviewError::InvalidTicket;
  } else if (failLaunch_) {
    record.error = *std::exchange(failLaunch_, std::nullopt);
  }
  records_.push_back(record);
  auto answer = record.error == ReviewError::None ? ReviewAnswer<ReviewLaunched>::Success({})
                                                  : ReviewAnswer<ReviewLaunched>::Failure(record.error);
  if (onAnswer) onAnswer(answer);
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
