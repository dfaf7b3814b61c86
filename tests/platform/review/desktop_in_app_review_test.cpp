// The review stand-in answers its callbacks later on the engine's timer queue, issues one-use
// tickets, fails on request and records every answer in order.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/timer_queue.h"
#include "platform/review/desktop_in_app_review.h"
#include "tests/presentation/scene_fixture.h"

namespace {

using namespace Lumivar;
using Record = DesktopInAppReview::Record;

// What a caller was told: each answer, in the order the service gave them.
struct Answers {
  std::vector<ReviewAnswer<ReviewTicket>> requests;
  std::vector<ReviewAnswer<ReviewLaunched>> launches;
  ReviewRequestCallback Request() {
    return [this](const ReviewAnswer<ReviewTicket>& answer) { requests.push_back(answer); };
  }
  ReviewLaunchCallback Launch() {
    return [this](const ReviewAnswer<ReviewLaunched>& answer) { launches.push_back(answer); };
  }
};

class DesktopInAppReviewTest : public PresentationTest::SceneFixture {
 protected:
  // Frames for `seconds` of the frame loop's clock.
  void Run(double seconds) { RunUntil(Now() + seconds); }
  // Runs frames until every call so far is answered.
  void Answer(DesktopInAppReview& service) {
    for (int i = 0; i < 600 && service.PendingCount() > 0; ++i) Frame();
  }

  DesktopInAppReview review{Engine::TimerQueue::Of(scene)};
  Answers told;
};

TEST_F(DesktopInAppReviewTest, RequestThenLaunchRunsTheFlowOnce) {
  review.RequestReviewFlow(told.Request());
  Answer(review);
  ASSERT_EQ(told.requests.size(), 1u);
  ASSERT_TRUE(told.requests[0].result);
  const ReviewTicket ticket = *told.requests[0].result;
  EXPECT_EQ(ticket.id, "review-1");
  EXPECT_EQ(told.requests[0].error, ReviewError::None);

  review.LaunchReviewFlow(ticket, told.Launch());
  Answer(review);
  ASSERT_EQ(told.launches.size(), 1u);
  EXPECT_TRUE(told.launches[0].result);
  EXPECT_EQ(told.launches[0].error, ReviewError::None);
  EXPECT_EQ(review.ShownCount(), 1);

  // A ticket serves one launch; an unknown one none.
  review.LaunchReviewFlow(ticket, told.Launch());
  review.LaunchReviewFlow(ReviewTicket{"review-99"}, told.Launch());
  Answer(review);
  ASSERT_EQ(told.launches.size(), 3u);
  EXPECT_EQ(told.launches[1].error, ReviewError::InvalidTicket);
  EXPECT_EQ(told.launches[2].error, ReviewError::InvalidTicket);
  EXPECT_FALSE(told.launches[1].result);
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
  review.RequestReviewFlow(told.Request());
  review.RequestReviewFlow(told.Request());
  Answer(review);
  ASSERT_EQ(told.requests.size(), 2u);
  EXPECT_EQ(told.requests[0].error, ReviewError::ServiceUnavailable);
  EXPECT_FALSE(told.requests[0].result);
  ASSERT_TRUE(told.requests[1].result);
  EXPECT_EQ(told.requests[1].result->id, "review-1") << "a failed request issues no ticket";

  review.FailNextLaunch(ReviewError::LaunchFailed);
  review.LaunchReviewFlow(*told.requests[1].result, told.Launch());
  Answer(review);
  ASSERT_EQ(told.launches.size(), 1u);
  EXPECT_EQ(told.launches[0].error, ReviewError::LaunchFailed);
  EXPECT_EQ(review.ShownCount(), 0);
}

// The answer comes when the frame loop's clock has moved on by the delay, on a frame: never in
// the call, never before, and exactly then however busy the machine is.
TEST_F(DesktopInAppReviewTest, AnswersAfterItsDelayOnTheFrameLoopsClock) {
  DesktopInAppReview slow(Engine::TimerQueue::Of(scene), 0.5);
  slow.RequestReviewFlow(told.Request());
  EXPECT_TRUE(told.requests.empty()) << "the store never answers inside the call";
  Run(0.45);
  EXPECT_TRUE(told.requests.empty());
  EXPECT_EQ(slow.PendingCount(), 1u);
  Run(0.1);
  EXPECT_EQ(told.requests.size(), 1u);
  EXPECT_EQ(slow.PendingCount(), 0u);
}

// A caller that takes the next step inside its callback (the rate-us screen launches from the
// request's answer) gets that answer later too, after its own delay.
TEST_F(DesktopInAppReviewTest, ACallFromInsideAnAnswerIsAnsweredOnALaterFrame) {
  DesktopInAppReview slow(Engine::TimerQueue::Of(scene), 0.5);
  slow.RequestReviewFlow([&](const ReviewAnswer<ReviewTicket>& answer) {
    told.requests.push_back(answer);
    slow.LaunchReviewFlow(*answer.result, told.Launch());
    EXPECT_TRUE(told.launches.empty()) << "not inside the call, even from a callback";
  });
  Run(0.55);
  ASSERT_EQ(told.requests.size(), 1u);
  EXPECT_TRUE(told.launches.empty());
  Run(0.55);
  ASSERT_EQ(told.launches.size(), 1u);
  EXPECT_EQ(told.launches[0].error, ReviewError::None);
}

TEST_F(DesktopInAppReviewTest, DestroyedWithWorkPendingAnswersNothing) {
  {
    DesktopInAppReview service(Engine::TimerQueue::Of(scene), 10);
    service.RequestReviewFlow(told.Request());
    service.RequestReviewFlow(told.Request());
  }
  Run(12);
  EXPECT_TRUE(told.requests.empty());
  EXPECT_EQ(Engine::TimerQueue::Of(scene).Pending(), 0u) << "its answers went with it";
}

TEST(ReviewAnswer, AFailureAlwaysNamesItsError) {
  EXPECT_EQ(ReviewAnswer<ReviewTicket>::Failure(ReviewError::None).error, ReviewError::RequestFailed)
      << "no result is never success";
  EXPECT_EQ(ReviewAnswer<ReviewTicket>::Failure(ReviewError::InvalidTicket).error, ReviewError::InvalidTicket);
  EXPECT_FALSE(ReviewAnswer<ReviewTicket>::Failure(ReviewError::None).result);
  EXPECT_STREQ(ToString(ReviewError::InvalidTicket), "InvalidTicket");
}

}  // namespace
