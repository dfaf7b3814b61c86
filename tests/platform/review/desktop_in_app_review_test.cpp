// The review stand-in answers its callbacks later on the engine's timer queue, issues one-use
// tickets, fails on request and records every answer in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/canvas_scaler.h"
#include "engine/render/headless_platform.h"
#include "engine/scene/timer_queue.h"
#include "platform/review/desktop_in_app_review.h"
#include "tests/engine/scene/scene_test_support.h"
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

// The drawn form: the store's sheet over the game, answered when the player leaves it.
class ReviewSheetTest : public DesktopInAppReviewTest {
 protected:
  static constexpr int W = 540, H = 960;

  // Requests a ticket and launches with it; the sheet opens once the launch is accepted.
  void Launch() {
    sheet.RequestReviewFlow(told.Request());
    Answer(sheet);
    ASSERT_EQ(told.requests.size(), 1u);
    ASSERT_TRUE(told.requests[0].result);
    sheet.LaunchReviewFlow(*told.requests[0].result, told.Launch());
    Answer(sheet);
  }
  Engine::Node& Control(const std::string& path) { return *sheet.Sheet()->Find("Card/" + path); }
  // The colour drawn at a canvas point, a frame later (buttons show their state on a frame).
  Engine::Color ColourAt(Engine::Vec2 canvas) {
    Frame();
    platform.Render(scene);
    const Engine::Point p = scaler.ToScreen(canvas);
    return platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  Engine::Color ColourOf(Engine::Node& node) { return ColourAt(CentreOf(node)); }
  // A point just inside a control's left edge, half-way up: its plate, clear of its label.
  Engine::Color LeftOf(Engine::Node& node) {
    const Engine::Rect r = node.Rect().WorldRect();
    return ColourAt({r.x + 30, r.y + r.height / 2});
  }
  static float Sum(Engine::Color c) { return c.r + c.g + c.b; }
  static bool Yellow(Engine::Color c) { return c.r > 0.9f && c.g > 0.6f && c.b < 0.5f; }
  void Shot(const char* name) {
    platform.Render(scene);
    std::filesystem::create_directories(LUMIVAR_SCREENSHOT_DIR);
    ASSERT_TRUE(platform.Screenshot(std::filesystem::path(LUMIVAR_SCREENSHOT_DIR) / name));
  }

  DesktopInAppReview sheet{scene.Root()};
  Engine::HeadlessPlatform platform{W, H};
  const Engine::CanvasScaler scaler = Engine::CanvasScaler::Fit(W, H);
};

TEST_F(ReviewSheetTest, TheSheetIsDrawnItsStarsLightAndSubmitAnswersTheLaunch) {
  Engine::Node& card = *sheet.Sheet()->Find("Card");
  const Engine::Color before = LeftOf(card);
  Launch();
  ASSERT_TRUE(sheet.IsSheetShowing());
  EXPECT_TRUE(told.launches.empty()) << "the launch waits for the player";
  EXPECT_GT(Sum(LeftOf(card)), 2.9f) << "the sheet's white card is drawn";
  EXPECT_LT(Sum(before), 1.0f);
  const Engine::Color grey = LeftOf(Control("Submit"));
  EXPECT_NEAR(grey.r, grey.g, 0.05f) << "submit is grey without a star";
  for (int i = 1; i <= DesktopInAppReview::STAR_COUNT; ++i)
    EXPECT_FALSE(Yellow(ColourOf(Control("Star " + std::to_string(i))))) << "no star lit yet: " << i;
  Shot("review_sheet_open.png");

  Tap(Control("Submit"));
  Run(1);
  EXPECT_TRUE(sheet.IsSheetShowing()) << "no submit without a star";
  EXPECT_TRUE(told.launches.empty());

  Tap(Control("Star 4"));
  Tap(Control("Star 3"));  // the player changes their mind
  EXPECT_EQ(sheet.SheetStars(), 3);
  for (int i = 1; i <= DesktopInAppReview::STAR_COUNT; ++i)
    EXPECT_EQ(Yellow(ColourOf(Control("Star " + std::to_string(i)))), i <= 3) << "star " << i;
  const Engine::Color submit = LeftOf(Control("Submit"));
  EXPECT_GT(submit.g, submit.r + 0.2f) << "submit turns green once a star is lit";
  Shot("review_sheet_three_stars.png");

  Tap(Control("Submit"));
  EXPECT_FALSE(sheet.IsSheetShowing());
  EXPECT_NEAR(Sum(LeftOf(card)), Sum(before), 0.02f) << "the sheet is gone at once";
  EXPECT_TRUE(told.launches.empty()) << "the store answers a moment later";
  Run(DesktopInAppReview::DEFAULT_ANSWER_DELAY + 0.05);
  ASSERT_EQ(told.launches.size(), 1u);
  EXPECT_TRUE(told.launches[0].result);
  ASSERT_EQ(sheet.Records().size(), 2u);
  EXPECT_EQ(sheet.Records()[1].choice, "submit");
  EXPECT_EQ(sheet.Records()[1].stars, 3);
  EXPECT_EQ(sheet.ShownCount(), 1);
}

// "Not now" is a flow that ran: the store says so either way. Its texts come from the source
// given, asked when the sheet opens.
TEST_F(ReviewSheetTest, NotNowAnswersSuccessAndTheWordsComeFromTheSource) {
  sheet.SetSheetTexts([] {
    return DesktopInAppReview::SheetTexts{"Lumivar bewerten", "Sag es anderen", "Senden", "Jetzt nicht"};
  });
  Launch();
  ASSERT_TRUE(sheet.IsSheetShowing());
  EXPECT_EQ(Control("Title").GetComponent<Engine::Text>()->text, "Lumivar bewerten");
  EXPECT_EQ(Control("Submit/Label").GetComponent<Engine::Text>()->text, "Senden");
  EXPECT_EQ(Control("NotNow/Label").GetComponent<Engine::Text>()->text, "Jetzt nicht");
  Tap(Control("Star 5"));
  Tap(Control("NotNow"));
  Run(DesktopInAppReview::DEFAULT_ANSWER_DELAY + 0.05);
  ASSERT_EQ(told.launches.size(), 1u);
  EXPECT_TRUE(told.launches[0].result);
  EXPECT_EQ(sheet.Records()[1].choice, "not now");
  EXPECT_EQ(sheet.Records()[1].stars, 5);
}

// A refused launch shows nothing; a second launch while the sheet is up is refused.
TEST_F(ReviewSheetTest, FailedOrSecondLaunchesShowNoSheet) {
  sheet.FailNextLaunch(ReviewError::LaunchFailed);
  Launch();
  EXPECT_FALSE(sheet.IsSheetShowing());
  ASSERT_EQ(told.launches.size(), 1u);
  EXPECT_EQ(told.launches[0].error, ReviewError::LaunchFailed);

  told = {};
  Launch();
  ASSERT_TRUE(sheet.IsSheetShowing());
  sheet.RequestReviewFlow(told.Request());
  Answer(sheet);
  sheet.LaunchReviewFlow(*told.requests.back().result, told.Launch());
  Answer(sheet);
  ASSERT_EQ(told.launches.size(), 1u);
  EXPECT_EQ(told.launches[0].error, ReviewError::LaunchFailed);
  EXPECT_TRUE(sheet.IsSheetShowing()) << "the open sheet stays";
}

// The game holds its stand-ins longer than its scene: a sheet still open when the scene goes
// is let go of without a touch, and its launch is never answered.
TEST(ReviewSheetLifetime, TheServiceOutlivesItsSceneWithTheSheetOpen) {
  Answers told;
  std::optional<DesktopInAppReview> review;
  {
    Engine::Scene scene;
    SceneTest::Frames frames(scene);
    review.emplace(scene.Root());
    review->RequestReviewFlow(told.Request());
    frames.Run(60);
    ASSERT_EQ(told.requests.size(), 1u);
    review->LaunchReviewFlow(*told.requests[0].result, told.Launch());
    frames.Run(60);
    ASSERT_TRUE(review->IsSheetShowing());
  }
  EXPECT_EQ(review->Sheet(), nullptr);
  review->SheetStar(5);
  review->SheetSubmit();  // a late tap: nothing to draw, no queue to answer on
  EXPECT_FALSE(review->IsSheetShowing());
  review.reset();
  EXPECT_TRUE(told.launches.empty());
}

TEST(ReviewAnswer, AFailureAlwaysNamesItsError) {
  EXPECT_EQ(ReviewAnswer<ReviewTicket>::Failure(ReviewError::None).error, ReviewError::RequestFailed)
      << "no result is never success";
  EXPECT_EQ(ReviewAnswer<ReviewTicket>::Failure(ReviewError::InvalidTicket).error, ReviewError::InvalidTicket);
  EXPECT_FALSE(ReviewAnswer<ReviewTicket>::Failure(ReviewError::None).result);
  EXPECT_STREQ(ToString(ReviewError::InvalidTicket), "InvalidTicket");
}

}  // namespace
