// The review stand-in answers later on its own thread, issues one-use tickets, fails on request
// and records every answer in order.
#include <gtest/gtest.h>

#include <thread>

#include "platform/review/desktop_in_app_review.h"

namespace {

using namespace Lumivar;
using Record = DesktopInAppReview::Record;

TEST(DesktopInAppReview, RequestThenLaunchRunsTheFlowOnce) {
  DesktopInAppReview review;
  auto request = review.RequestReviewFlow();
  review.WaitIdle();
  ASSERT_TRUE(request->IsDone());
  ASSERT_TRUE(request->Result());
  EXPECT_EQ(request->Result()->id, "review-1");
  EXPECT_EQ(request->Error(), ReviewError::None);

  auto launch = review.LaunchReviewFlow(*request->Result());
  review.WaitIdle();
  ASSERT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewError::None);
  EXPECT_EQ(review.ShownCount(), 1);

  // A ticket serves one launch; an unknown one none.
  auto again = review.LaunchReviewFlow(*request->Result());
  auto forged = review.LaunchReviewFlow(ReviewTicket{"review-99"});
  review.WaitIdle();
  EXPECT_EQ(again->Error(), ReviewError::InvalidTicket);
  EXPECT_EQ(forged->Error(), ReviewError::InvalidTicket);
  EXPECT_FALSE(again->Result());
  EXPECT_EQ(review.ShownCount(), 1);

  const auto records = review.Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].kind, Record::Kind::Request);
  EXPECT_EQ(records[1].kind, Record::Kind::Launch);
  EXPECT_EQ(records[1].ticket, "review-1");
  EXPECT_EQ(records[3].ticket, "review-99");
  EXPECT_EQ(records[3].error, ReviewError::InvalidTicket);
}

TEST(DesktopInAppReview, InjectedFailuresAreUsedOnce) {
  DesktopInAppReview review;
  review.FailNextRequest(ReviewError::ServiceUnavailable);
  auto failed = review.RequestReviewFlow();
  auto next = review.RequestReviewFlow();
  review.WaitIdle();
  EXPECT_EQ(failed->Error(), ReviewError::ServiceUnavailable);
  EXPECT_FALSE(failed->Result());
  ASSERT_TRUE(next->Result());
  EXPECT_EQ(next->Result()->id, "review-1") << "a failed request issues no ticket";

  review.FailNextLaunch(ReviewError::LaunchFailed);
  auto launch = review.LaunchReviewFlow(*next->Result());
  review.WaitIdle();
  EXPECT_EQ(launch->Error(), ReviewError::LaunchFailed);
  EXPECT_EQ(review.ShownCount(), 0);
}

TEST(DesktopInAppReview, AnswersLaterNotInTheCall) {
  DesktopInAppReview review(std::chrono::milliseconds(50));
  auto request = review.RequestReviewFlow();
  EXPECT_FALSE(request->IsDone()) << "the store never answers inside the call";
  review.WaitIdle();
  EXPECT_TRUE(request->IsDone());
}

TEST(DesktopInAppReview, DestroyedWithWorkPendingCompletesNothing) {
  ReviewRequestOperation pending;
  {
    DesktopInAppReview review(std::chrono::milliseconds(10000));
    review.RequestReviewFlow();
    pending = review.RequestReviewFlow();
  }
  EXPECT_FALSE(pending->IsDone());
}

TEST(ReviewOperation, CompletesOnceAndNamesItsError) {
  ReviewOperation<ReviewTicket> operation;
  operation.Complete(std::nullopt, ReviewError::None);
  EXPECT_EQ(operation.Error(), ReviewError::RequestFailed) << "no result is never success";
  operation.Complete(ReviewTicket{"late"}, ReviewError::None);
  EXPECT_FALSE(operation.Result());
  EXPECT_STREQ(ToString(ReviewError::InvalidTicket), "InvalidTicket");
}

}  // namespace
