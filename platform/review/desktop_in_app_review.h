// DesktopInAppReview: the desktop stand-in for the store's in-app review service. It answers
// like the store does — later, on its own worker thread — and records every call, so tests and
// the automation mode can see what the game asked for.
//
// Contract:
// - RequestReviewFlow issues a fresh ticket ("review-1", "review-2", …); LaunchReviewFlow accepts
//   each issued ticket once and reports success (the store shows its dialog or, past its own
//   quota, silently nothing — the caller cannot tell which, so neither can it here).
// - FailNextRequest / FailNextLaunch make the next answer of that kind an error (a store that is
//   missing or refuses); the error is used once.
// - Answers come after `answerDelay` on the worker thread, in call order. Destroying the service
//   completes nothing more; operations still pending stay not done.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

  explicit DesktopInAppReview(std::chrono::milliseconds answerDelay = std::chrono::milliseconds(0));
  ~DesktopInAppReview() override;
  DesktopInAppReview(const DesktopInAppReview&) = delete;
  DesktopInAppReview& operator=(const DesktopInAppReview&) = delete;

  ReviewRequestOperation RequestReviewFlow() override;
  ReviewLaunchOperation LaunchReviewFlow(const ReviewTicket& ticket) override;

  void FailNextRequest(ReviewError error);
  void FailNextLaunch(ReviewError error);

  // What was answered so far, in order.
  std::vector<Record> Records() const;
  // Launches that ran the flow.
  int ShownCount() const;
  // Waits until every call made so far has been answered (tests).
  void WaitIdle() const;

 private:
  void Post(std::function<void()> answer);
  void Run();

  const std::chrono::milliseconds answerDelay_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  bool busy_ = false;
  int nextTicket_ = 1;
  std::set<std::string> openTickets_;
  std::optional<ReviewError> failRequest_;
  std::optional<ReviewError> failLaunch_;
  std::vector<Record> records_;
  std::thread worker_;
};

}  // namespace Lumivar
