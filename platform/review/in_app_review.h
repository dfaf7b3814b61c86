// IInAppReview: the store's in-app review service. A review takes two asynchronous steps:
// request a review flow (answered with a ticket or an error), then launch the flow with that
// ticket (answered with success or an error). Success says the flow ran, not that the player
// wrote a review: the store never tells.
//
// Contract:
// - Each call returns at once with an operation the service completes later, on a thread of
//   its choosing; IsDone() and the results may be read from any thread, and the results are
//   fixed once IsDone() is true. The caller polls (the rate-us screen checks once a frame).
// - A ticket serves one launch; launching with a ticket the service did not issue, or one
//   already used, fails with InvalidTicket.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Lumivar {

enum class ReviewError { None = 0, ServiceUnavailable = 1, RequestFailed = 2, LaunchFailed = 3, InvalidTicket = 4 };

inline const char* ToString(ReviewError error) {
  switch (error) {
    case ReviewError::None:
      return "None";
    case ReviewError::ServiceUnavailable:
      return "ServiceUnavailable";
    case ReviewError::RequestFailed:
      return "RequestFailed";
    case ReviewError::LaunchFailed:
      return "LaunchFailed";
    case ReviewError::InvalidTicket:
      return "InvalidTicket";
  }
  return "Unknown";
}

struct ReviewTicket {
  std::string id;
  bool operator==(const ReviewTicket&) const = default;
};

// One pending answer of the service: a result of type T (std::monostate-like for launches) or an error.
template <class T>
class ReviewOperation {
 public:
  bool IsDone() const {
    std::lock_guard lock(mutex_);
    return done_;
  }
  ReviewError Error() const {
    std::lock_guard lock(mutex_);
    return error_;
  }
  std::optional<T> Result() const {
    std::lock_guard lock(mutex_);
    return result_;
  }
  // Completes the operation once; later calls are ignored (the service's side).
  void Complete(std::optional<T> result, ReviewError error) {
    std::lock_guard lock(mutex_);
    if (done_) return;
    result_ = std::move(result);
    error_ = result_ ? ReviewError::None : (error == ReviewError::None ? ReviewError::RequestFailed : error);
    done_ = true;
  }

 private:
  mutable std::mutex mutex_;
  bool done_ = false;
  ReviewError error_ = ReviewError::None;
  std::optional<T> result_;
};

struct ReviewLaunched {};

using ReviewRequestOperation = std::shared_ptr<ReviewOperation<ReviewTicket>>;
using ReviewLaunchOperation = std::shared_ptr<ReviewOperation<ReviewLaunched>>;

class IInAppReview {
 public:
  virtual ~IInAppReview() = default;
  virtual ReviewRequestOperation RequestReviewFlow() = 0;
  virtual ReviewLaunchOperation LaunchReviewFlow(const ReviewTicket& ticket) = 0;
};

}  // namespace Lumivar
