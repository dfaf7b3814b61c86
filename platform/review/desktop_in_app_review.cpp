#include "platform/review/desktop_in_app_review.h"

#include <algorithm>
#include <utility>

namespace Lumivar {

DesktopInAppReview::DesktopInAppReview(std::chrono::milliseconds answerDelay)
    : answerDelay_(answerDelay), worker_([this] { Run(); }) {}

DesktopInAppReview::~DesktopInAppReview() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  changed_.notify_all();
  worker_.join();
}

void DesktopInAppReview::Post(std::function<void()> answer) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(answer));
  }
  changed_.notify_all();
}

void DesktopInAppReview::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    auto answer = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    if (answerDelay_.count() > 0) {
      changed_.wait_for(lock, answerDelay_, [this] { return stopping_; });
      if (stopping_) return;
    }
    answer();  // runs under the lock: it updates the records and tickets
    busy_ = false;
    changed_.notify_all();
  }
}

ReviewRequestOperation DesktopInAppReview::RequestReviewFlow() {
  auto operation = std::make_shared<ReviewOperation<ReviewTicket>>();
  Post([this, operation] {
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
  });
  return operation;
}

ReviewLaunchOperation DesktopInAppReview::LaunchReviewFlow(const ReviewTicket& ticket) {
  auto operation = std::make_shared<ReviewOperation<ReviewLaunched>>();
  Post([this, operation, id = ticket.id] {
    Record record{Record::Kind::Launch, id, ReviewError::None};
    if (openTickets_.erase(id) == 0) {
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
  });
  return operation;
}

void DesktopInAppReview::FailNextRequest(ReviewError error) {
  std::lock_guard lock(mutex_);
  failRequest_ = error;
}

void DesktopInAppReview::FailNextLaunch(ReviewError error) {
  std::lock_guard lock(mutex_);
  failLaunch_ = error;
}

std::vector<DesktopInAppReview::Record> DesktopInAppReview::Records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

int DesktopInAppReview::ShownCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(records_.begin(), records_.end(), [](const Record& r) {
    return r.kind == Record::Kind::Launch && r.error == ReviewError::None;
  }));
}

void DesktopInAppReview::WaitIdle() const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopping_ || (queue_.empty() && !busy_); });
}

}  // namespace Lumivar
