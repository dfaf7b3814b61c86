// The review stand-in answers later on the engine's timer queue, issues one-use tickets, fails
// on request and records every answer in order.
#include <gtest/gtest.h>

#include "engine/scene/timer_queue.h"
#include "platform/review/desktop_in_app_review.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;
using Record = DesktopInAppReview::Record;

class DesktopInAppReviewTest : public PresentationTest::SceneFixture {
 protected:
  // Frames for `seconds` of the frame loop's clock.
  void Run(double seconds) { RunUntil(Now() + seconds); }
  // Runs frames until every call so far is answered.
  void Answer(DesktopInAppReview& service) {
    for (int i = 0; i < 600 && service.PendingCount() > 0; ++i) Frame();
  }

  DesktopInAppReview review{Engine::TimerQueue::Of(scene)};
};

TEST_F(DesktopInAppReviewTest, RequestThenLaunchRunsTheFlowOnce) {
  auto request = review.RequestReviewFlow();
  Answer(review);
  ASSERT_TRUE(request->IsDone());
  ASSERT_TRUE(request->Result());
  EXPECT_EQ(request->Result()->id, "review-1");
  EXPECT_EQ(request->Error(), ReviewError::None);

  auto launch = review.LaunchReviewFlow(*request->Result());
  Answer(review);
  ASSERT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewError::None);
  EXPECT_EQ(review.ShownCount(), 1);

  // A ticket serves one launch; an unknown one none.
  auto again = review.LaunchReviewFlow(*request->Result());
  auto forged = review.LaunchReviewFlow(ReviewTicket{"review-99"});
  Answer(review);
  EXPECT_EQ(again->Error(), ReviewError::InvalidTicket);
  EXPECT_EQ(forged->Error(), ReviewError::InvalidTicket);
  EXPECT_FALSE(again->Result());
  EXPECT_EQ(review.ShownCount(), 1);

  const auto& records = review.Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].kind, Record::Kind::Request);
  EXPECT_EQ(records[1].kind, Record::Kind::Launch);
  EXPECT_EQ(records[1].ticket, "review-1");
  EXPECT_EQ(records[3].ticket, "review-99");
  EXPECT_EQ(records[3].error, ReviewError::InvalidTicket);
}

TEST_F(DesktopInAppReviewTest, InjectedFailuresAreUsedOnce) {
  review.FailNextRequest(ReviewError::ServiceUnavailable);
  auto failed = review.RequestReviewFlow();
  auto next = review.RequestReviewFlow();
  Answer(review);
  EXPECT_EQ(failed->Error(), ReviewError::ServiceUnavailable);
  EXPECT_FALSE(failed->Result());
  ASSERT_TRUE(next->Result());
  EXPECT_EQ(next->Result()->id, "review-1") << "a failed request issues no ticket";

  review.FailNextLaunch(ReviewError::LaunchFailed);
  auto launch = review.LaunchReviewFlow(*next->Result());
  Answer(review);
  EXPECT_EQ(launch->Error(), ReviewError::LaunchFailed);
  EXPECT_EQ(review.ShownCount(), 0);
}

// The answer comes when the frame loop's clock has moved on by the delay, on a frame: never in
// the call, never before, and exactly then however busy the machine is.
TEST_F(DesktopInAppReviewTest, AnswersAfterItsDelayOnTheFrameLoopsClock) {
  DesktopInAppReview slow(Engine::TimerQueue::Of(scene), 0.5);
  auto request = slow.RequestReviewFlow();
  EXPECT_FALSE(request->IsDone()) << "the store never answers inside the call";
  Run(0.45);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(slow.PendingCount(), 1u);
  Run(0.1);
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(slow.PendingCount(), 0u);
}

TEST_F(DesktopInAppReviewTest, DestroyedWithWorkPendingCompletesNothing) {
  ReviewRequestOperation pending;
  {
    DesktopInAppReview service(Engine::TimerQueue::Of(scene), 10);
    service.RequestReviewFlow();
    pending = service.RequestReviewFlow();
  }
  Run(12);
  EXPECT_FALSE(pending->IsDone());
  EXPECT_EQ(Engine::TimerQueue::Of(scene).Pending(), 0u) << "its answers went with it";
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
