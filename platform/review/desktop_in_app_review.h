// DesktopInAppReview: the desktop stand-in for the store's in-app review service. It answers
// like the store does — later, never inside the call — and records every call, so tests and
// the automation mode can see what the game asked for.
//
// Contract:
// - RequestReviewFlow issues a fresh ticket ("review-1", "review-2", …); LaunchReviewFlow accepts
//   each issued ticket once and reports success (the store shows its dialog or, past its own
//   quota, silently nothing — the caller cannot tell which, so neither can it here).
// - FailNextRequest / FailNextLaunch make the next answer of that kind an error (a store that is
//   missing or refuses); the error is used once.
// - Answers come `answerDelay` seconds after the call on the engine's timer queue (the frame
//   loop's clock, the main thread), in call order. Destroying the service cancels the answers
//   still due: their callbacks never run.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/timer_queue.h"
#include "platform/review/in_app_review.h"

namespace Lumivar {

class DesktopInAppReview final : public IInAppReview {
 public:
  struct Record {
    enum class Kind { Request, Launch };
    Kind kind = Kind::Request;
    std::string ticket;  // issued (request) or presented (launch); empty when the request failed
    ReviewError error = ReviewError::None;
  };

  // The store takes a moment to answer; about as long as a phone's does.
  static constexpr double DEFAULT_ANSWER_DELAY = 0.4;

  explicit DesktopInAppReview(Engine::TimerQueue& timers, double answerDelay = DEFAULT_ANSWER_DELAY);
  DesktopInAppReview(const DesktopInAppReview&) = delete;
  DesktopInAppReview& operator=(const DesktopInAppReview&) = delete;

  void RequestReviewFlow(ReviewRequestCallback onAnswer) override;
  void LaunchReviewFlow(const ReviewTicket& ticket, ReviewLaunchCallback onAnswer) override;

  void FailNextRequest(ReviewError error);
  void FailNextLaunch(ReviewError error);

  // What was answered so far, in order.
  const std::vector<Record>& Records() const { return records_; }
  // Launches that ran the flow.
  int ShownCount() const;
  // Calls not yet answered.
  std::size_t PendingCount() const;

 private:
  void ForgetAnswered();
  void AnswerRequest(const ReviewRequestCallback& onAnswer);
  void AnswerLaunch(const ReviewLaunchCallback& onAnswer, const std::string& ticket);

  Engine::TimerQueue& timers_;
  const double answerDelay_;
  int nextTicket_ = 1;
  std::set<std::string> openTickets_;
  std::optional<ReviewError> failRequest_;
  std::optional<ReviewError> failLaunch_;
  std::vector<Record> records_;
  // Cancelled with the service: nothing answers once it is gone.
  std::vector<Engine::TimerHandle> answers_;
};

}  // namespace Lumivar
