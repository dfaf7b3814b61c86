// IInAppReview: the store's in-app review service. A review takes two asynchronous steps:
// request a review flow (answered with a ticket or an error), then launch the flow with that
// ticket (answered with success or an error). Success says the flow ran, not that the player
// wrote a review: the store never tells.
//
// Contract:
// - Each call returns at once; its answer is given to the callback later, once, on the main
//   thread in a frame, never inside the call (a store that answers on a thread of its own hands
//   the answer over first). A service destroyed before answering never calls back.
// - An answer without a result is an error, never ReviewError::None.
// - A ticket serves one launch; launching with a ticket the service did not issue, or one
//   already used, fails with InvalidTicket.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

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

struct ReviewLaunched {};

// One answer of the service: the result, or the error that stopped the step.
template <class T>
struct ReviewAnswer {
  std::optional<T> result;
  ReviewError error = ReviewError::None;

  static ReviewAnswer Success(T value) { return {std::move(value), ReviewError::None}; }
  // A failure always names an error, so a caller never reads "None" without a result.
  static ReviewAnswer Failure(ReviewError error) {
    return {std::nullopt, error == ReviewError::None ? ReviewError::RequestFailed : error};
  }
};

using ReviewRequestCallback = std::function<void(const ReviewAnswer<ReviewTicket>&)>;
using ReviewLaunchCallback = std::function<void(const ReviewAnswer<ReviewLaunched>&)>;

class IInAppReview {
 public:
  virtual ~IInAppReview() = default;
  virtual void RequestReviewFlow(ReviewRequestCallback onAnswer) = 0;
  virtual void LaunchReviewFlow(const ReviewTicket& ticket, ReviewLaunchCallback onAnswer) = 0;
};

}  // namespace Lumivar
